// The joints' rows in the velocity solver. Each joint constraint writes its
// rows through Bullet's constraint interface (getInfo1 and getInfo2: a
// Jacobian, a target speed and bounds on the impulse; see joints/Rows.h);
// the solver drives each row's J.v to its target, keeping the row's
// accumulated impulse of the sub-step within its bounds.
#pragma once

#include <vector>

#include "solver/SolverBodies.h"

class JointRows {
public:
    // The rows of every enabled constraint of the awake islands, as the
    // joints write them for a sub-step of h seconds; erp: the share of a
    // position error they take back in one sub-step.
    void prepare(btAlignedObjectArray<btTypedConstraint*>& constraints, const SolverBodies& bodies, btScalar h,
                 btScalar erp);
    // One pass over every row. Returns whether the pass left every row's
    // impulse as it found it, within `tolerance` of the largest (a pass
    // more would change nothing that matters).
    bool solve(SolverBodies& bodies, btScalar tolerance);
    // Per solver body, whether a row acts on it (entry 0, the static
    // world, never counts). Valid after prepare.
    const std::vector<char>& jointedBodies() const { return jointed; }
    // Each row's target becomes its rate now: the relax passes keep the
    // joints moving as the biased passes left them.
    void holdRates(const SolverBodies& bodies);

private:
    struct Row {
        int a, b;                     // solver bodies
        btVector3 linearA, angularA;  // the Jacobian on a
        btVector3 linearB, angularB;  // and on b
        btVector3 turnA, turnB;       // the angular velocity a unit impulse gives each (world)
        btScalar target;              // J.v asked for (m/s or rad/s)
        btScalar lower, upper;        // bounds on the accumulated impulse (N s or N m s)
        btScalar inverseK;            // 1 / (J M^-1 J^T)
        btScalar impulse;             // accumulated over the sub-step

        btScalar rate(const SolverBodies& bodies) const;  // J.v now
    };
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
