#include "bullet/BroadPhase.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace {

std::unique_ptr<bt32BitAxisSweep3> MakeSweep(unsigned capacity) {
    const btVector3 half(BroadPhase::kWorldHalfSize, BroadPhase::kWorldHalfSize, BroadPhase::kWorldHalfSize);
    // No ray accelerator: the engine casts no ray through the broad phase,
    // and the accelerator is a second tree kept up to date with every box.
    return std::make_unique<bt32BitAxisSweep3>(-half, half, capacity, nullptr, true);
}

}  // namespace

BroadPhase::BroadPhase() : sweep(MakeSweep(kFirstCapacity)) {}

BroadPhase::~BroadPhase() = default;

btBroadphaseProxy* BroadPhase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                           btDispatcher* dispatcher) {
    if (sweep->getNumHandles() >= held) grow(dispatcher);
    btBroadphaseProxy* proxy =
        sweep->createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
    // The sweep fills in a handle's box only in setAabb; setAabb here reads
    // it as the box the sweep holds.
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    return proxy;
}

void BroadPhase::grow(btDispatcher* dispatcher) {
    // Every handle 1..held is in use (handle 0 is the sweep's sentinel). The
    // pairs go first, freeing their pair tests and manifolds; the handles are
    // then made again in the same order, so a scene grows the same way on
    // every run.
    btOverlappingPairCache* pairs = sweep->getOverlappingPairCache();
    btBroadphasePairArray& array = pairs->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) pairs->cleanOverlappingPair(array[i], dispatcher);
    std::unique_ptr<bt32BitAxisSweep3> old = std::move(sweep);
    held *= 2;
    sweep = MakeSweep(held);
    for (unsigned i = 1; i <= held / 2; ++i) {
        const btBroadphaseProxy* was = old->getHandle(i);
        auto* object = static_cast<btCollisionObject*>(was->m_clientObject);
        object->setBroadphaseHandle(createProxy(was->m_aabbMin, was->m_aabbMax,
                                                object->getCollisionShape()->getShapeType(), object,
                                                was->m_collisionFilterGroup, was->m_collisionFilterMask, dispatcher));
    }
}

void BroadPhase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    sweep->destroyProxy(proxy, dispatcher);
}

void BroadPhase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    // The box the sweep holds (the enlarged one handed to it last time).
    const btVector3& lo = proxy->m_aabbMin;
    const btVector3& hi = proxy->m_aabbMax;
    if (lo.x() <= aabbMin.x() && lo.y() <= aabbMin.y() && lo.z() <= aabbMin.z() && aabbMax.x() <= hi.x() &&
        aabbMax.y() <= hi.y() && aabbMax.z() <= hi.z())
        return;  // still inside: no edge moves
    btVector3 fatMin = aabbMin - btVector3(kMargin, kMargin, kMargin);
    btVector3 fatMax = aabbMax + btVector3(kMargin, kMargin, kMargin);
    if (const btRigidBody* body = btRigidBody::upcast(static_cast<const btCollisionObject*>(proxy->m_clientObject))) {
        const btVector3 ahead = body->getLinearVelocity() * kHorizon;
        for (int i = 0; i < 3; ++i) {
            if (ahead[i] < 0)
                fatMin[i] += ahead[i];
            else
                fatMax[i] += ahead[i];
        }
    }
    sweep->setAabb(proxy, fatMin, fatMax, dispatcher);
}

void BroadPhase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    sweep->getAabb(proxy, aabbMin, aabbMax);
}

void BroadPhase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
    sweep->rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void BroadPhase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    sweep->aabbTest(aabbMin, aabbMax, callback);
}

void BroadPhase::calculateOverlappingPairs(btDispatcher* dispatcher) { sweep->calculateOverlappingPairs(dispatcher); }

btOverlappingPairCache* BroadPhase::getOverlappingPairCache() { return sweep->getOverlappingPairCache(); }

const btOverlappingPairCache* BroadPhase::getOverlappingPairCache() const { return sweep->getOverlappingPairCache(); }

void BroadPhase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    sweep->getBroadphaseAabb(aabbMin, aabbMax);
}

void BroadPhase::resetPool(btDispatcher* dispatcher) { sweep->resetPool(dispatcher); }

void BroadPhase::printStats() { sweep->printStats(); }
