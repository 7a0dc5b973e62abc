#include "dynamics/Restitution.h"

#include <algorithm>

#include "core/Material.h"

namespace {

// Passes over the pairs: a body that meets two others at once (a ball
// falling into a corner) is pushed by each in turn, and a few passes let the
// two bounces agree.
constexpr int kPasses = 4;

btRigidBody* Dynamic(const btCollisionObject* o) {
    btRigidBody* b = btRigidBody::upcast(const_cast<btCollisionObject*>(o));
    return b && !b->isStaticOrKinematicObject() ? b : nullptr;
}

// A body's velocity now (zero for a static object).
void ReadVelocity(const btCollisionObject* o, btVector3& linear, btVector3& angular) {
    const btRigidBody* b = btRigidBody::upcast(o);
    linear = b ? b->getLinearVelocity() : btVector3(0, 0, 0);
    angular = b ? b->getAngularVelocity() : btVector3(0, 0, 0);
}

btVector3 PointVelocity(const btVector3& linear, const btVector3& angular, const btVector3& arm) {
    return linear + angular.cross(arm);
}

// What a unit impulse along n at the end of `arm` meets, inverted (1/kg).
btScalar InverseMassAlong(const btRigidBody* body, const btVector3& arm, const btVector3& n) {
    if (!body) return 0;
    const btVector3 turn = arm.cross(n);
    return body->getInvMass() + turn.dot(body->getInvInertiaTensorWorld() * turn);
}

// Whether the solve takes the pair, as the world decides which manifolds it
// hands the solver: an awake island, contact response on both sides.
bool Solved(btDispatcher& dispatcher, const btCollisionObject* a, const btCollisionObject* b) {
    const btCollisionObject* owner = a->getIslandTag() >= 0 ? a : b->getIslandTag() >= 0 ? b : nullptr;
    return owner && owner->isActive() && dispatcher.needsResponse(a, b);
}

// The points the solver turns into rows.
bool Counts(const btPersistentManifold& m, const btManifoldPoint& p) {
    return p.getDistance() <= m.getContactProcessingThreshold();
}

}  // namespace

void Restitution::recordApproaches(btDispatcher& dispatcher) {
    pairs.clear();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* oa = manifold->getBody0();
        const btCollisionObject* ob = manifold->getBody1();
        if (manifold->getNumContacts() == 0 || !Solved(dispatcher, oa, ob)) continue;
        Pair pair;
        pair.manifold = manifold;
        pair.objectA = oa;
        pair.objectB = ob;
        pair.a = Dynamic(oa);
        pair.b = Dynamic(ob);
        ReadVelocity(oa, pair.linearA, pair.angularA);
        ReadVelocity(ob, pair.linearB, pair.angularB);
        // Kept when one of its points approaches fast enough.
        btScalar fastest = 0, restitution = 0;
        int count = 0;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& cp = manifold->getContactPoint(p);
            if (!Counts(*manifold, cp)) continue;
            const btVector3 armA = cp.getPositionWorldOnA() - oa->getWorldTransform().getOrigin();
            const btVector3 armB = cp.getPositionWorldOnB() - ob->getWorldTransform().getOrigin();
            const btScalar approach = cp.m_normalWorldOnB.dot(PointVelocity(pair.linearA, pair.angularA, armA) -
                                                              PointVelocity(pair.linearB, pair.angularB, armB));
            fastest = btMin(fastest, approach);
            restitution += cp.m_combinedRestitution;
            ++count;
        }
        if (count == 0 || restitution <= 0 || fastest > -kBounceSpeed) continue;
        pair.restitution = restitution / btScalar(count);
        pairs.push_back(pair);
    }
}

void Restitution::apply() {
    // Where and along which direction the solve pushed each pair: its points
    // weighted by their normal impulses. The bounce acts there, so that it
    // turns the bodies as the solve's own push does (a domino's edge landing
    // on the next one is not twisted by whichever corner the solver reached
    // first); pairs the solve did not push (swept contacts the bodies did
    // not reach within the sub-step) do not bounce.
    auto locate = [](Pair& p) {
        btVector3 onA(0, 0, 0), onB(0, 0, 0), normal(0, 0, 0);
        btScalar total = 0;
        for (int i = 0; i < p.manifold->getNumContacts(); ++i) {
            const btManifoldPoint& cp = p.manifold->getContactPoint(i);
            if (!Counts(*p.manifold, cp) || !(cp.m_appliedImpulse > 0)) continue;
            onA += cp.getPositionWorldOnA() * cp.m_appliedImpulse;
            onB += cp.getPositionWorldOnB() * cp.m_appliedImpulse;
            normal += cp.m_normalWorldOnB * cp.m_appliedImpulse;
            total += cp.m_appliedImpulse;
        }
        if (!(total > 0) || normal.length2() <= 0) return false;
        p.normal = normal.normalized();
        p.armA = onA / total - p.objectA->getWorldTransform().getOrigin();
        p.armB = onB / total - p.objectB->getWorldTransform().getOrigin();
        p.approach =
            p.normal.dot(PointVelocity(p.linearA, p.angularA, p.armA) - PointVelocity(p.linearB, p.angularB, p.armB));
        const btScalar inverse = InverseMassAlong(p.a, p.armA, p.normal) + InverseMassAlong(p.b, p.armB, p.normal);
        if (p.approach > -kBounceSpeed || !(inverse > 0)) return false;
        p.normalMass = 1 / inverse;
        return true;
    };
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](Pair& p) { return !locate(p); }), pairs.end());
    for (int pass = 0; pass < kPasses; ++pass) {
        for (Pair& p : pairs) {
            btVector3 linearA, angularA, linearB, angularB;
            ReadVelocity(p.objectA, linearA, angularA);
            ReadVelocity(p.objectB, linearB, angularB);
            const btScalar speed =
                p.normal.dot(PointVelocity(linearA, angularA, p.armA) - PointVelocity(linearB, angularB, p.armB));
            // Towards leaving at restitution times the approach speed; the
            // stage only ever pushes apart.
            btScalar impulse = -p.normalMass * (speed + p.restitution * p.approach);
            const btScalar total = btMax(p.impulse + impulse, btScalar(0));
            impulse = total - p.impulse;
            p.impulse = total;
            if (impulse == 0) continue;
            if (p.a) p.a->applyImpulse(p.normal * impulse, p.armA);
            if (p.b) p.b->applyImpulse(-p.normal * impulse, p.armB);
        }
    }
}
