// The velocity solver of our own, for one sub-step: contacts with friction
// and the joints' rows, solved by sequential impulses: biased passes that
// push overlaps out, then (after integration) relax passes that take the
// push's speed back out, as Box2D v3's soft step does; bounces before the
// forces; and a pass from the ground up after each (shock propagation).
// Its parts are stages of the sub-step's table (step/SubStep.cpp), in this
// order: prepare, bounces, forces, warm start, solve, velocities out,
// (the torque-free turn, integration, the spin from momentum and the joint
// position pass), relax, impulses stored.
#pragma once

#include "solver/ContactConstraints.h"
#include "solver/JointRows.h"
#include "solver/SolverBodies.h"

class DynamicsWorld;

class Solver {
public:
    // The awake bodies, their contacts and the joints' rows for a sub-step
    // of h seconds.
    void prepare(DynamicsWorld& world, btScalar h);
    // The pairs that meet fast enough bounce, before this sub-step's forces.
    void bounce() { contacts.bounce(bodies, joints); }
    // Forces and gravity into the velocities.
    void integrateForces();
    void warmStart() { contacts.warmStart(bodies); }
    // The biased passes: contacts pushed apart where they overlap, joints.
    void solve();
    // The velocities onto the bodies, which integration moves.
    void writeVelocities() { bodies.writeVelocities(); }
    // After integration: the unbiased passes from the bodies' new poses and
    // velocities (the joints holding the rates the biased passes gave
    // them), and the velocities onto the bodies.
    void relax();
    // The impulses into the manifold points.
    void storeImpulses() const { contacts.store(); }

private:
    // After the passes over everything: the joints with the contacts beside
    // them, the pass from the ground up, the joints alone.
    void tail(bool useBias);
    // Passes over the joints' rows until they settle, at most mostPasses;
    // `yielding` as JointRows::solve.
    void solveJoints(int mostPasses, bool yielding = false);

    SolverBodies bodies;
    ContactConstraints contacts;
    JointRows joints;
    btAlignedObjectArray<btTypedConstraint*> awakeConstraints;
    btScalar h = 0;
};
