#include "bullet/ApartSpheres.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "bullet/BulletContract.h"

namespace {

// The sum of the radii (m) of a pair of two spheres, or 0 for any other pair.
btScalar SphereReach(const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    if (sa->getShapeType() != SPHERE_SHAPE_PROXYTYPE || sb->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return 0;
    return static_cast<const btSphereShape*>(sa)->getRadius() + static_cast<const btSphereShape*>(sb)->getRadius();
}

bool ManifoldEmpty(btCollisionAlgorithm& test) {
    thread_local btManifoldArray manifolds;  // reused: one pair test at a time
    manifolds.resize(0);
    test.getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    return true;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btScalar reach = BulletContract::ApartReach(pair);
    if (reach > 0) {
        if (!dispatcher.needsCollision(a, b)) return;
        // As Bullet's sphere test measures it, so that the two agree to the bit.
        const btScalar distance = (a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin()).length();
        if (distance > reach) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    const bool apart = pair.m_algorithm && ManifoldEmpty(*pair.m_algorithm);
    BulletContract::SetApartReach(pair, apart ? SphereReach(*a, *b) : 0);
}

}  // namespace

void SkipApartSpheres(btCollisionDispatcher& dispatcher) { dispatcher.setNearCallback(NearCallback); }
