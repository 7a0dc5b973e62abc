// The joints' rows in the velocity solver. Each joint constraint writes its
// rows through Bullet's constraint interface (getInfo1 and getInfo2: a
// Jacobian, a target speed and bounds on the impulse; see joints/Rows.h);
// the solver drives each row's J.v to its target, keeping the row's
// accumulated impulse of the sub-step within its bounds.
#pragma once

#include <vector>

#include "solver/SolverBodies.h"

// A constraint of our own whose rows' targets include the correction of an
// error, which the solver may give up where other constraints resist it.
class CorrectingRows {
public:
    // The part of row `row`'s target, as getInfo2 last wrote it, that
    // corrects an error (m/s or rad/s).
    virtual btScalar correction(int row) const = 0;

protected:
    ~CorrectingRows() = default;
};

class JointRows {
public:
    struct Row {
        int a, b;                     // solver bodies
        btVector3 linearA, angularA;  // the Jacobian on a
        btVector3 linearB, angularB;  // and on b
        btVector3 turnA, turnB;       // the angular velocity a unit impulse gives each (world)
        btScalar target;              // J.v asked for (m/s or rad/s)
        btScalar correction;          // the part of target that corrects an error (m/s or rad/s; see solve)
        btScalar lower, upper;        // bounds on the accumulated impulse (N s or N m s)
        btScalar inverseK;            // 1 / (J M^-1 J^T)
        btScalar impulse;             // accumulated over the sub-step

        btScalar rate(const SolverBodies& bodies) const;  // J.v now
        // Gives an impulse along the row to its bodies a and b as given
        // (copies of the solver's, say).
        void push(SolverBody& onA, SolverBody& onB, btScalar impulse) const {
            onA.linear += linearA * (onA.inverseMass * impulse);
            onA.angular += turnA * impulse;
            onB.linear += linearB * (onB.inverseMass * impulse);
            onB.angular += turnB * impulse;
        }
    };

    // J_r M^-1 J_s^T: how fast row r's rate changes per unit impulse along
    // row s (N s or N m s); the two may share one body, both or none.
    static btScalar Coupling(const Row& r, const Row& s, const SolverBodies& bodies);
    // The rows written by prepare.
    int size() const { return int(rows.size()); }
    const Row& operator[](int i) const { return rows[size_t(i)]; }
    // The indices of the rows whose two bodies are a and b, in either order.
    void rowsTying(int a, int b, std::vector<int>& out) const;
    // Adds `delta` to row i's accumulated impulse and gives its bodies the
    // change.
    void applyImpulse(SolverBodies& bodies, int i, btScalar delta);

    // The rows of every enabled constraint of the awake islands, as the
    // joints write them for a sub-step of h seconds; erp: the share of a
    // position error they take back in one sub-step.
    void prepare(btAlignedObjectArray<btTypedConstraint*>& constraints, const SolverBodies& bodies, btScalar h,
                 btScalar erp);
    // One pass over every row. Returns whether the pass left every row's
    // impulse as it found it, within `tolerance` of the largest (a pass
    // more would change nothing that matters). `yielding`: a row takes any
    // rate between its target and its target less its correction, as it
    // finds it:
    // the passes that follow the contacts' keep a correction the contacts
    // allowed and do not force one they refused (a rigid pulley built off
    // its length would drive its bodies into the ground).
    bool solve(SolverBodies& bodies, btScalar tolerance, bool yielding = false);
    // Per solver body, whether a row acts on it (entry 0, the static
    // world, never counts). Valid after prepare.
    const std::vector<char>& jointedBodies() const { return jointed; }
    // Each row's target becomes its rate now: the relax passes keep the
    // joints moving as the biased passes left them.
    void holdRates(const SolverBodies& bodies);

private:
    // What getInfo2 writes into, rows `kStride` scalars apart as Bullet's
    // interface expects.
    struct Written {
        btScalar linearA[4], angularA[4], linearB[4], angularB[4];
        btScalar error, cfm, lower, upper;
    };
    std::vector<Row> rows;
    std::vector<Written> written;
    std::vector<char> jointed;  // per solver body
};
