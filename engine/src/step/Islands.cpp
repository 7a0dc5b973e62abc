#include "step/Islands.h"

#include "bullet/DynamicsWorld.h"

namespace {

// The root of i's island, halving the path on the way.
int Root(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

void Join(std::vector<int>& parent, const btCollisionObject& a, const btCollisionObject& b) {
    const int ra = Root(parent, a.getWorldArrayIndex()), rb = Root(parent, b.getWorldArrayIndex());
    if (ra != rb) parent[size_t(ra)] = rb;
}

bool Free(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }

// A kinematic body that wakes the free bodies near it: awake, with contact
// response.
bool Moving(const btCollisionObject& o) {
    return o.isKinematicObject() && o.getActivationState() != ISLAND_SLEEPING && o.hasContactResponse();
}

}  // namespace

void Islands::find(DynamicsWorld& world) {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    parent.resize(size_t(objects.size()));
    for (int i = 0; i < objects.size(); ++i) parent[size_t(i)] = i;
    touchedByMotion.clear();

    btOverlappingPairCache& pairs = *world.getPairCache();
    const btBroadphasePair* pair = pairs.getOverlappingPairArrayPtr();
    for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i, ++pair) {
        btCollisionObject& a = *static_cast<btCollisionObject*>(pair->m_pProxy0->m_clientObject);
        btCollisionObject& b = *static_cast<btCollisionObject*>(pair->m_pProxy1->m_clientObject);
        if (a.mergesSimulationIslands() && b.mergesSimulationIslands()) {
            Join(parent, a, b);
        } else if (!pair->m_algorithm) {
            continue;  // a pair the narrow phase passes by: a joint's two bodies with collision off
        } else if (Moving(a) && Free(b)) {
            touchedByMotion.push_back(&b);
        } else if (Moving(b) && Free(a)) {
            touchedByMotion.push_back(&a);
        }
    }
    const auto& swept = world.sweptManifolds();
    for (int i = 0; i < swept.size(); ++i) {
        const btCollisionObject& a = *swept[i]->getBody0();
        const btCollisionObject& b = *swept[i]->getBody1();
        if (Free(a) && Free(b)) Join(parent, a, b);
    }
    for (int i = 0; i < world.getNumConstraints(); ++i) {
        const btTypedConstraint& c = *world.getConstraint(i);
        if (c.isEnabled() && Free(c.getRigidBodyA()) && Free(c.getRigidBodyB()))
            Join(parent, c.getRigidBodyA(), c.getRigidBodyB());
    }
    for (int i = 0; i < objects.size(); ++i) objects[i]->setIslandTag(Free(*objects[i]) ? Root(parent, i) : -1);
}

void Islands::settle(DynamicsWorld& world) {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    islandAwake.assign(size_t(objects.size()), 0);
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject& o = *objects[i];
        const int state = o.getActivationState();
        if (o.getIslandTag() >= 0 && (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION))
            islandAwake[size_t(o.getIslandTag())] = 1;
    }
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject& o = *objects[i];
        if (o.getIslandTag() < 0) continue;
        if (!islandAwake[size_t(o.getIslandTag())]) {
            o.setActivationState(ISLAND_SLEEPING);
        } else if (o.getActivationState() == ISLAND_SLEEPING) {
            o.setActivationState(WANTS_DEACTIVATION);
            o.setDeactivationTime(0);
        }
    }
    for (btCollisionObject* o : touchedByMotion) o->activate();
}
