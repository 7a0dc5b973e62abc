// The broad phase: Bullet's sweep and prune over 32-bit boxes, holding as
// many bodies as the scene makes, with boxes that stay put while their body
// moves a little (a hook of the narrow-phase stage; relies on the sweep's
// handles: bullet/BulletContract.h).
#pragma once

#include <memory>

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>

// Why a sweep, not Bullet's dynamic tree: whenever a body's box leaves its
// leaf, the tree re-inserts it, searches the whole tree again for its pairs
// and adds each one found through the pair cache's hash; and it keeps a
// pair whose boxes have parted until its clean-up round reaches it (in the
// machine with 2000 thrown spheres, 7896 pairs a frame against the sweep's
// 6928). The sweep moves only the edges a box passes, and drops a pair the
// moment its boxes part. Alternated in one run with the tree (bench/machine,
// 2000 spheres), the layer's frame went from 0.87-0.90 of the peer's to
// 0.78-0.79.
//
// The sweep quantises boxes within a fixed world box: a body beyond it is
// still found, against every other body beyond it on the same side (slower,
// never wrong). Within it a box's sides are rounded to about 1 mm (a
// coordinate is first added to the box's 10 km half-size in floats), far
// less than the enlargement below. It holds a fixed number of bodies; when a scene makes more,
// it is made again twice as large (see createProxy).
//
// The box handed to the sweep is enlarged by kMargin on every side and, in
// the direction the body moves, by the distance it covers in kHorizon; it
// stays until the body's own box leaves it, so a body moving slowly moves
// no edge of the sweep for many sub-steps.
class BroadPhase final : public btBroadphaseInterface {
public:
    static constexpr btScalar kMargin = 0.1f;             // m on every side
    static constexpr btScalar kHorizon = 1.0f / 60.0f;    // s of motion ahead of a moving body
    static constexpr btScalar kWorldHalfSize = 10000.0f;  // m: the quantised box, about the origin
    static constexpr unsigned kFirstCapacity = 4096;      // bodies the first sweep holds

    BroadPhase();
    ~BroadPhase() override;

    // Making the sweep again drops every pair, and with them the contacts'
    // warm start for one sub-step: the narrow phase finds them again.
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override;
    const btOverlappingPairCache* getOverlappingPairCache() const override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override;

    // Bodies the current sweep holds before it is made again.
    unsigned capacity() const { return held; }

private:
    void grow(btDispatcher* dispatcher);

    std::unique_ptr<bt32BitAxisSweep3> sweep;
    unsigned held = kFirstCapacity;
};
