#include "bullet/DynamicsWorld.h"

#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "bullet/BodyQueries.h"

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btCollisionConfiguration* collisionConfiguration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, nullptr, collisionConfiguration) {
    setForceUpdateAllAabbs(false);
}

void DynamicsWorld::predictMotion(btScalar h) {
    fastBodies.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        body->applyDamping(h);
        // Bullet's test is |predicted - current|^2 > threshold^2, with the
        // predicted origin current + v h; 0.8 leaves room for the rounding
        // of that difference, so no body Bullet would take is left out.
        const btScalar threshold2 = body->getCcdSquareMotionThreshold();
        if (threshold2 > 0 && (body->getLinearVelocity() * h).length2() > btScalar(0.8) * threshold2) {
            fastBodies.push_back(body);
            body->predictIntegratedTransform(h, body->getInterpolationWorldTransform());
        } else {
            // Its box then covers where it is; the broad phase's own
            // enlargement ahead of its motion covers where it goes.
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
    }
}

void DynamicsWorld::findSweptContacts(btScalar h) {
    btDispatcherInfo& dispatch = getDispatchInfo();
    dispatch.m_timeStep = h;
    dispatch.m_stepCount = 0;
    dispatch.m_debugDraw = getDebugDrawer();
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    if (fastBodies.size() > 0) createPredictiveContactsInternal(&fastBodies[0], fastBodies.size(), h);
}

void DynamicsWorld::gatherAwakeConstraints(btAlignedObjectArray<btTypedConstraint*>& out) const {
    out.resize(0);
    for (int i = 0; i < m_constraints.size(); ++i) {
        btTypedConstraint* c = m_constraints[i];
        if (InAwakeIsland(&c->getRigidBodyA(), &c->getRigidBodyB())) out.push_back(c);
    }
}
