// The Bullet world the scene steps: Bullet's discrete dynamics world, with
// every awake island handed to the solver in one call.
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
