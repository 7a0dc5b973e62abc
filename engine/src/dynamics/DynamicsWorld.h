// The Bullet world the scene steps: Bullet's discrete dynamics world, with
// its step opened up into the stages that Scene::subStep lists (so that the
// scene's own stages sit between Bullet's in one visible order) and every
// awake island handed to the solver in one call.
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

// Two of Bullet's per-sub-step passes are reorganised; what they compute
// stays the same.
//
// Islands. Bullet sorts every contact manifold by island before each sub-step's
// solve, so that it can hand the islands to the solver one batch at a time.
// With two thousand moving bodies that sort alone cost about as much as all
// the contact set-up. The sequential-impulse solver does not need islands
// apart: bodies of two islands share no row. So this world lets Bullet decide
// which islands sleep (and which kinematic contacts wake their partners), as
// before, and then solves the bodies, contacts and joints of every awake
// island together, in the order the world holds them.
//
// Continuous collision. Bullet predicts every awake body's pose each
// sub-step to find the few that move farther than their continuous-collision
// threshold. A body's predicted move is its velocity times the sub-step, so
// the bodies clearly slower than that are left out before Bullet's pass.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* collisionConfiguration);

    // The stages, each Bullet's own code called as Bullet's step calls it.
    //
    // Every awake kinematic body's velocity from its move over the last h
    // seconds (s): the solver pushes with it.
    void updateKinematicVelocities(btScalar h) { saveKinematicState(h); }
    // Damping, then the pose each awake body would reach in h seconds
    // untouched: the broad phase and continuous collision look along it.
    void predictMotion(btScalar h) { predictUnconstraintMotion(h); }
    // Contacts: swept contacts for bodies fast enough for continuous
    // collision (their materials combined here, since Bullet adds them
    // without the material callback), the narrow phase over the broad phase's pairs (each contact
    // point passes the material combiner), then the islands of touching and
    // jointed bodies that sleep and wake together.
    void findContacts(btScalar h);
    // The velocity solver over the contacts and joints of the awake islands;
    // split impulses push deep overlaps apart without adding velocity.
    void solveVelocities(btScalar h) {
        getSolverInfo().m_timeStep = h;
        solveConstraints(getSolverInfo());
    }
    // New poses from the solved velocities; a body under continuous
    // collision stops at its first hit.
    void integrate(btScalar h) { integrateTransforms(h); }
    // Sleep timers: a body slower than its thresholds for long enough, with
    // every body of its island, falls asleep.
    void updateSleep(btScalar h) { updateActivationState(h); }

    void solveConstraints(btContactSolverInfo& solverInfo) override;

protected:
    void createPredictiveContacts(btScalar timeStep) override;

private:
    // Reused from sub-step to sub-step, so that solving allocates nothing.
    btAlignedObjectArray<btCollisionObject*> awakeBodies;
    btAlignedObjectArray<btPersistentManifold*> awakeManifolds;
    btAlignedObjectArray<btTypedConstraint*> awakeConstraints;
    btAlignedObjectArray<btRigidBody*> fastBodies;
};
