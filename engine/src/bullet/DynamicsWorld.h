// Bullet's discrete dynamics world, its step opened up into the stages that
// step/SubStep.cpp lists (so that the engine's own stages sit between
// Bullet's in one visible order), with two of Bullet's per-sub-step passes
// reorganised; what they compute stays the same. Relies on Bullet's
// protected stages and fields: bullet/BulletContract.h.
//
// Islands. Bullet finds islands and hands them to its solver one at a time.
// The engine finds its own (step/Islands.h), decides which of them sleep,
// and solves the bodies, contacts and joints of every awake island together
// (solver/): bodies of two islands share no row. Bullet's island manager and
// its own solver, which its world makes when given none, are never called.
//
// Continuous collision. Bullet predicts every awake body's pose each
// sub-step to find the few that move farther than their continuous-collision
// threshold, and widens every body's box to cover the predicted pose. A
// body's predicted move is its velocity times the sub-step, so the bodies
// clearly slower than that are left out before Bullet's pass, and only the
// fast ones are predicted: the others' boxes cover where they are, and the
// broad phase enlarges them ahead of their motion by a whole frame's
// (bullet/BroadPhase.h). The prediction (a rotation integrated with sines
// and a matrix turned back into a quaternion) was 3 % of the machine's
// frame with 2000 thrown spheres.
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btCollisionConfiguration* collisionConfiguration);

    // The stages, each Bullet's own code called as Bullet's step calls it.
    //
    // Every awake kinematic body's velocity from its move over the last h
    // seconds (s): the solver pushes with it.
    void updateKinematicVelocities(btScalar h) { saveKinematicState(h); }
    // Damping, then the bodies fast enough for continuous collision, each
    // with the pose it would reach in h seconds untouched, which its box
    // covers. Every other awake body's predicted pose is its pose. Bullet's own loop
    // (predictUnconstraintMotion) also runs over the sleeping bodies, which
    // stand still.
    void predictMotion(btScalar h);
    // Swept contacts for the bodies predictMotion found fast enough for
    // continuous collision, along their predicted motion over h seconds.
    void findSweptContacts(btScalar h);
    // The manifolds findSweptContacts made (Bullet adds their points without
    // the contact-added hook).
    const btAlignedObjectArray<btPersistentManifold*>& sweptManifolds() const { return m_predictiveManifolds; }
    // The broad phase, then the narrow phase over its pairs. Only awake
    // bodies' boxes are brought up to date: a sleeping body stands still,
    // and every pose the program sets updates its box at once (Actor).
    void findContacts() { performDiscreteCollisionDetection(); }
    // The joints' constraints of the awake islands, for the velocity solver.
    void gatherAwakeConstraints(btAlignedObjectArray<btTypedConstraint*>& out) const;
    // New poses from the solved velocities; a body under continuous
    // collision stops at its first hit.
    void integrate(btScalar h) { integrateTransforms(h); }
    // Sleep timers: a body slower than its thresholds for long enough wishes
    // to sleep; its island sleeps once all of its bodies do (step/Islands.h).
    void updateSleep(btScalar h) { updateActivationState(h); }

private:
    btAlignedObjectArray<btRigidBody*> fastBodies;  // reused from sub-step to sub-step
};
