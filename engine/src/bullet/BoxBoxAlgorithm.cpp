#include "bullet/BoxBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "bullet/ManifoldAlgorithm.h"

namespace {

// How far apart (m) two boxes' points may be and still be contacts: 2 cm,
// the distance within which Bullet's general convex query reports points
// (its default contact threshold), and the speculative distance Box2D v3
// and Jolt use. A domino's top edge 0.7 degrees out of line with the next
// one's face is 12 mm off at its far end; at 1 cm the machine's chain
// completed 110 of 120 throws, at 2 cm 119 (96 without these points).
constexpr btScalar kSpeculativeDistance = 0.02f;
// Two boxes closing faster than that distance a sub-step are given as far as
// their centres close in one, up to this (m: 60 m/s at 1/240 s; faster bodies
// are swept by continuous collision). A light box swung up under a heavy one
// falling on the same rope met it at 19 m/s, 8 cm a sub-step: found only
// within 2 cm, it was 6 cm inside the other when first seen.
constexpr btScalar kMostSpeculativeDistance = 0.25f;

// A box's centre's velocity (m/s); static objects do not move. (Spin is
// left out of a meeting: a contact point's gap closes along a straight line
// in the solve, and a paddle's corner sweeping past a wall at 16 m/s would
// find points that never meet it, and be stopped by them.)
btVector3 CentreVelocity(const btCollisionObject& o) {
    const btRigidBody* body = btRigidBody::upcast(&o);
    return body ? body->getLinearVelocity() : btVector3(0, 0, 0);
}

// The fastest a box's corner moves about its centre (m/s: spin times the
// half diagonal). Two boxes already touching keep their points within what
// their spins add: a light box on a rope, struck at its corner by a heavy
// one falling on the same rope, spun at 41 rad/s (its corners 12 cm a
// sub-step), its points fell out of the 2 cm reach as the turn carried the
// corner away, and the rope drove it 20 cm into the heavy box before they
// were found again. Counted for every pair, the spins stopped the paddles.
btScalar CornerSpeed(const btCollisionObject& o, const btVector3& half) {
    const btRigidBody* body = btRigidBody::upcast(&o);
    return body ? body->getAngularVelocity().length() * half.length() : btScalar(0);
}

// The nearest point of a box (half extents `half`, pose `pose`) to `p`.
btVector3 ClampToBox(const btVector3& p, const btTransform& pose, const btVector3& half) {
    btVector3 local = pose.invXform(p);
    local.setMax(-half);
    local.setMin(half);
    return pose * local;
}

// An overlap (m) below which two boxes count as touching, not overlapping:
// a box resting on another sits within rounding of its face, and the test
// on the real boxes reports its corners or not as the rounding falls.
// Passing such corners on as overlaps changed which corners of a stack
// carried it, and the graded 1:100 stack walked 11 cm.
constexpr btScalar kRounding = 1e-4f;

// The points Bullet's test on the real boxes reports, passed on and kept.
class Reported final : public btDiscreteCollisionDetectorInterface::Result {
public:
    explicit Reported(btManifoldResult& out) : out(out) {}
    void setShapeIdentifiersA(int part, int index) override { out.setShapeIdentifiersA(part, index); }
    void setShapeIdentifiersB(int part, int index) override { out.setShapeIdentifiersB(part, index); }
    void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) override {
        out.addContactPoint(normalOnB, pointOnB, depth);
        if (count < kMost) onB[count++] = pointOnB;
    }
    // Whether a reported point lies within `reach` (m) of `p`.
    bool near(const btVector3& p, btScalar reach) const {
        for (int i = 0; i < count; ++i)
            if (onB[i].distance2(p) < reach * reach) return true;
        return false;
    }

private:
    static constexpr int kMost = 4;  // the test reports at most four
    btManifoldResult& out;
    btVector3 onB[kMost];
    int count = 0;
};

// The points Bullet's test finds for the two boxes grown by half the
// distance each, brought back onto the real boxes (the grown faces reach
// half the distance beyond the real edges), and passed on when the real
// boxes' points there are less than the distance apart. Where the real
// boxes overlap, a point is passed on unless the test on the real boxes
// reported one within the distance of it: that test picks one separating
// axis, and for boxes that only just touch it may report one end of an
// edge and not the other. (A heavy box falling on the tilted end of a
// seesaw's plank kept a point at one end of the edge; the blow twisted the
// plank, and its other side, touching but left out, rose 9 cm into the box.)
class Speculative final : public btDiscreteCollisionDetectorInterface::Result {
public:
    Speculative(btManifoldResult& out, btScalar distance, const Reported& reported, const btTransform& poseA,
                const btVector3& halfA, const btTransform& poseB, const btVector3& halfB)
        : out(out), distance(distance), reported(reported), poseA(poseA), halfA(halfA), poseB(poseB), halfB(halfB) {}
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) override {
        const btVector3 onB = ClampToBox(pointOnB - normalOnB * (distance / 2), poseB, halfB);
        const btVector3 onA = ClampToBox(pointOnB + normalOnB * (depth + distance / 2), poseA, halfA);
        const btScalar gap = (onA - onB).dot(normalOnB);  // < 0: the real boxes overlap there
        if (gap >= distance || (gap <= 0 && (gap > -kRounding || reported.near(onB, distance)))) return;
        out.addContactPoint(normalOnB, onB, gap);
    }

private:
    btManifoldResult& out;
    btScalar distance;
    const Reported& reported;
    const btTransform& poseA;
    btVector3 halfA;
    const btTransform& poseB;
    btVector3 halfB;
};

class BoxBoxAlgorithm final : public ManifoldAlgorithm {
public:
    BoxBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                    const btCollisionObjectWrapper* b, bool)
        : ManifoldAlgorithm(ci, a, b), shapesThreshold(manifold->getContactBreakingThreshold()) {}

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
        const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
        result->setPersistentManifold(manifold);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        input.m_transformA = a->getWorldTransform();
        input.m_transformB = b->getWorldTransform();
        Reported reported(*result);
        btBoxBoxDetector(boxA, boxB).getClosestPoints(input, reported, nullptr);
        const btVector3 halfA = boxA->getHalfExtentsWithMargin(), halfB = boxB->getHalfExtentsWithMargin();
        const btCollisionObject& objectA = *a->getCollisionObject();
        const btCollisionObject& objectB = *b->getCollisionObject();
        btScalar closing = (CentreVelocity(objectA) - CentreVelocity(objectB)).length();
        // In touch: points kept from the last sub-step, or overlapping now.
        if (manifold->getNumContacts() > 0) closing += CornerSpeed(objectA, halfA) + CornerSpeed(objectB, halfB);
        const btScalar distance =
            btMin(btMax(kSpeculativeDistance, closing * info.m_timeStep), kMostSpeculativeDistance);
        // The manifold keeps points only within its threshold, which Bullet
        // sets from the shapes' sizes (1.5 cm for a 0.8 m cube): raised for
        // a pair closing fast, as it is while they do.
        if (ownManifold)
            manifold->setContactBreakingThreshold(distance > kSpeculativeDistance ? btMax(shapesThreshold, distance)
                                                                                  : shapesThreshold);
        const btVector3 grow(distance / 2, distance / 2, distance / 2);
        const btBoxShape grownA(halfA + grow);
        const btBoxShape grownB(halfB + grow);
        Speculative near(*result, distance, reported, input.m_transformA, halfA, input.m_transformB, halfB);
        btBoxBoxDetector(&grownA, &grownB).getClosestPoints(input, near, nullptr);
        refresh(*result);
    }

private:
    btScalar shapesThreshold;  // m: the manifold's threshold as Bullet made it
};

}  // namespace

void UseSpeculativeBoxContacts(btCollisionDispatcher& dispatcher) {
    static CreateAlgorithm<BoxBoxAlgorithm> boxBox;  // process-wide, like Bullet's own
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxBox);
}
