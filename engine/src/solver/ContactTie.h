// A contact point between two bodies that joint rows tie to each other (the
// boxes of one pulley): a closed loop, which sequential impulses solve
// badly. Alone, the point meets the mass of its two bodies, and the rows
// undo each of its pushes in their next pass: the two converge at the
// square of the rows' correlation with the point a pass (0.84 for two boxes
// 1:24 on one rope), and two such boxes meeting at 50 m/s sank 3.8 cm into
// each other. Tied, each push of the point comes with the rows' impulses
// that keep their rates, and meets the mass of the whole jointed system:
// the Schur complement of the rows in the pair's J M^-1 J^T.
#pragma once

#include "solver/JointRows.h"

struct ContactTie {
    static constexpr int kMostRows = 6;  // a joint's rows at most
    JointRows::Row normal;               // the point's normal as a row on its two bodies
    int count = 0;                       // rows
    int row[kMostRows];                  // in JointRows
    btScalar share[kMostRows];           // each row's impulse per unit of the point's (N s / N s)
    btScalar normalMass = 0;             // kg: what the point's push meets with the rows keeping their rates

    // Gives a push of `impulse` (N s) along the point's normal, and the
    // rows' share of it, to the point's two bodies as given (copies of the
    // solver's); the rows' accumulated impulses stay as they are.
    void push(const JointRows& joints, SolverBody& onA, SolverBody& onB, btScalar impulse) const;
    // Whether a push of `impulse` keeps every row's accumulated impulse
    // within its bounds (a rope only pulls).
    bool holds(const JointRows& joints, btScalar impulse) const;
};

// The point's normal as a row on its two solver bodies a and b (the normal
// from b to a, the arms from their centres).
JointRows::Row NormalRow(int a, int b, const btVector3& normal, const btVector3& armA, const btVector3& armB,
                         const SolverBodies& bodies);

// The tie of a point (its normal row) to the rows of the joints between its
// two bodies; false when there are none (or none that can take an impulse),
// or when they hold the point fixed.
bool MakeContactTie(const JointRows::Row& normal, const JointRows& joints, const SolverBodies& bodies, ContactTie& tie);
