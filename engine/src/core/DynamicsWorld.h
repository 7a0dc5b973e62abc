// Bullet's discrete dynamics world with its step opened up into the stages
// that Scene::subStep lists, so that the scene's own stages (forces, spin
// caps, joint upkeep) sit between Bullet's in one visible order. Each stage
// is Bullet's own code, called as Bullet's step calls it.
#pragma once

#include <btBulletDynamicsCommon.h>

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Every awake kinematic body's velocity from its move over the last h
    // seconds (s): the solver pushes with it.
    void updateKinematicVelocities(btScalar h) { saveKinematicState(h); }
    // Damping, then the pose each awake body would reach in h seconds
    // untouched: the broad phase and continuous collision look along it.
    void predictMotion(btScalar h) { predictUnconstraintMotion(h); }
    // Contacts: swept contacts for bodies fast enough for continuous
    // collision, the narrow phase over the broad phase's pairs (each contact
    // point passes the material combiner), then the islands of touching and
    // jointed bodies that sleep and wake together.
    void findContacts(btScalar h) {
        btDispatcherInfo& dispatch = getDispatchInfo();
        dispatch.m_timeStep = h;
        dispatch.m_stepCount = 0;
        dispatch.m_debugDraw = getDebugDrawer();
        createPredictiveContacts(h);
        performDiscreteCollisionDetection();
        calculateSimulationIslands();
    }
    // The velocity solver over contacts and joints, island by island; split
    // impulses push deep overlaps apart without adding velocity.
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
};
