#include "dynamics/FrictionAnchors.h"

namespace {

// Below these, a body is at rest for anchoring: each of the two bodies'
// speed (m/s) and turn rate (rad/s). A tumbling or rolling body is never
// anchored: its points move over its surface, and a kept point's normal,
// stored in world space, would turn away from the surface.
constexpr btScalar kRestSpeed = 0.05f;
constexpr btScalar kRestTurn = 0.05f;
// Tangential speed (m/s) of one body over the other at the point, after the
// solve, below which the point sticks: 5 mm/s is 0.02 mm a sub-step. Looser
// thresholds hold piles worse (a tower of 20 boxes drifts 5 mm at 0.02 m/s
// against 0.6 mm at 0.005 m/s): a point anchored while the pile still
// settles holds the settling in.
constexpr btScalar kStickSlip = 0.005f;
// Deeper overlap (m) is left to the contact rows to resolve with fresh
// points and normals.
constexpr btScalar kAnchorDepth = 0.005f;
// Share of the friction cone (friction impulse against friction coefficient
// times normal impulse) within which a point sticks: at the cone's edge it
// is about to slip.
constexpr btScalar kConeShare = 0.95f;

// Set on a point this stage kept, beside Bullet's own contact flags (1 to
// 16 in 3.24); a point the narrow phase makes or replaces does not carry it.
constexpr int kKeptByStage = 1 << 8;

btVector3 VelocityAt(const btRigidBody* body, const btVector3& point) {
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

bool AtRest(const btRigidBody* body) {
    return !body || (body->getLinearVelocity().length2() < kRestSpeed * kRestSpeed &&
                     body->getAngularVelocity().length2() < kRestTurn * kRestTurn);
}

bool Sticks(const btManifoldPoint& p, const btRigidBody* a, const btRigidBody* b) {
    if (!(p.m_appliedImpulse > 0) || p.getDistance() < -kAnchorDepth) return false;
    btVector3 slip = VelocityAt(a, p.getPositionWorldOnA()) - VelocityAt(b, p.getPositionWorldOnB());
    slip -= p.m_normalWorldOnB * slip.dot(p.m_normalWorldOnB);
    if (slip.length2() >= kStickSlip * kStickSlip) return false;
    const btVector3 friction =
        p.m_appliedImpulseLateral1 * p.m_lateralFrictionDir1 + p.m_appliedImpulseLateral2 * p.m_lateralFrictionDir2;
    return friction.length() <= kConeShare * p.m_combinedFriction * p.m_appliedImpulse;
}

// Whether the narrow phase and the solve went over the pair this sub-step:
// Bullet passes over a pair only when one of its bodies is awake. The points
// of a pair at rest keep the verdict of the last sub-step that saw it, so
// the stage skips them (most of a machine at rest).
bool Awake(const btPersistentManifold& manifold) {
    return manifold.getBody0()->isActive() || manifold.getBody1()->isActive();
}

}  // namespace

namespace FrictionAnchors {

void MarkNew(btManifoldPoint& point) {
    if (point.m_contactPointFlags & kKeptByStage) return;
    point.m_appliedImpulseLateral1 = BT_LARGE_FLOAT;
    point.m_appliedImpulseLateral2 = 0;
}

void ReleaseNew(btDispatcher& dispatcher) {
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (!Awake(*manifold)) continue;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            btManifoldPoint& p = manifold->getContactPoint(i);
            if (!(p.m_contactPointFlags & kKeptByStage)) p.m_contactPointFlags &= ~BT_CONTACT_FLAG_FRICTION_ANCHOR;
        }
    }
}

void KeepResting(btDispatcher& dispatcher) {
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (!Awake(*manifold)) continue;
        const btRigidBody* a = btRigidBody::upcast(manifold->getBody0());
        const btRigidBody* b = btRigidBody::upcast(manifold->getBody1());
        const bool resting = AtRest(a) && AtRest(b);
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            btManifoldPoint& p = manifold->getContactPoint(i);
            // Read before the verdict overwrites the lateral impulses.
            const bool keep = resting && Sticks(p, a, b);
            if (keep)
                p.m_contactPointFlags |= BT_CONTACT_FLAG_FRICTION_ANCHOR | kKeptByStage;
            else
                p.m_contactPointFlags &= ~(BT_CONTACT_FLAG_FRICTION_ANCHOR | kKeptByStage);
            p.m_appliedImpulseLateral1 = keep ? 0 : BT_LARGE_FLOAT;
            p.m_appliedImpulseLateral2 = 0;
        }
    }
}

}  // namespace FrictionAnchors
