#include "solver/Solver.h"

#include "bullet/DynamicsWorld.h"

namespace {

// Passes over every contact and joint row: biased in the solve, unbiased in
// the relax, each followed by the tail: the joints' rows with the contacts
// between a jointed body and another moving one, then the pass from the ground up and the
// joints' rows alone. The joints get more passes than the contacts, and the
// last word: a joint must hold each sub-step even where a contact pushes
// against it (a paddle on its kinematic hub grazes the ground 1 mm deep
// each turn; with the contacts last it lost a fifth of its speed there).
// The contacts beside the joints go with them through the tail: two boxes
// on one rope, the heavy one falling onto the light one that the rope
// lifts, are driven together by the rope; solved with the joints alone at
// the end they sank 17 cm into each other. Contacts with a body that cannot
// move stay out of the tail: a paddle grazing the ground, its contact
// solved as often as its joint, came to a stop.
// The joints' passes of each group stop early once a pass changes no row's
// impulse by more than kJointTolerance of the largest: on the machine left
// alone 11.5 passes a sub-step instead of 56, with pendulum periods still
// within 0.001 % and the chain complete from every throw moment tried.
constexpr int kSolvePasses = 4;
constexpr int kRelaxPasses = 2;
constexpr int kJointPassesPerPass = 4;
constexpr int kJointTailPasses = 8;
constexpr btScalar kJointTolerance = 1e-3f;
// Share of a joint's position error its rows take back in one sub-step.
constexpr btScalar kJointErp = 0.2f;

}  // namespace

void Solver::prepare(DynamicsWorld& world, btScalar step) {
    h = step;
    bodies.gather(world.getCollisionObjectArray());
    const btVector3 gravity = world.getGravity();
    contacts.prepare(*world.getDispatcher(), bodies, h, gravity.isZero() ? gravity : -gravity.normalized());
    world.gatherAwakeConstraints(awakeConstraints);
    joints.prepare(awakeConstraints, bodies, h, kJointErp);
    contacts.selectBesideJoints(joints, bodies);
}

void Solver::integrateForces() { bodies.integrateForces(h); }

void Solver::solve() {
    contacts.updateGaps(bodies);
    contacts.updateTurns(bodies);
    for (int pass = 0; pass < kSolvePasses; ++pass) {
        solveJoints(kJointPassesPerPass);
        contacts.solve(bodies, true);
    }
    tail(true);
}

void Solver::tail(bool useBias) {
    for (int j = 0; j < kJointTailPasses; ++j) {
        contacts.solveBesideJoints(bodies, joints, useBias);
        if (joints.solve(bodies, kJointTolerance, true)) break;
    }
    contacts.solveUpwards(bodies, useBias);
    solveJoints(kJointTailPasses, true);
}

void Solver::solveJoints(int mostPasses, bool yielding) {
    for (int j = 0; j < mostPasses; ++j)
        if (joints.solve(bodies, kJointTolerance, yielding)) break;
}

void Solver::relax() {
    bodies.readMotion();
    contacts.updateGaps(bodies);
    contacts.updateTurns(bodies);
    joints.holdRates(bodies);
    for (int pass = 0; pass < kRelaxPasses; ++pass) {
        solveJoints(kJointPassesPerPass);
        contacts.solve(bodies, false);
    }
    tail(false);
    bodies.writeVelocities();
}
