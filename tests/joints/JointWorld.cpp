/*
 * Builds the joint tests' scene on TestWorld, holding it in gScene from construction until
 * destruction, and adds boxes and spheres whose bodies have no angular damping.
 */
#include "JointWorld.h"

#include <cmath>

#include "physics/PhysicsGlobals.h"

// gScene can only be set once TestWorld has made the scene.
JointWorld::JointWorld(NxVec3 gravity, bool withGround) : TestWorld(withGround, gravity) { gScene = scene; }

JointWorld::~JointWorld() { gScene = nullptr; }

namespace {

// Only angular damping is zeroed; the other body fields keep their defaults.
NxBodyDesc Undamped() {
    NxBodyDesc body;
    body.angularDamping = 0;
    return body;
}

}  // namespace

NxActor* JointWorld::box(NxVec3 centre, NxVec3 halfExtents, float density) {
    NxBoxShapeDesc shape;
    shape.dimensions = halfExtents;
    return actor(shape, centre, density, density > 0, Undamped());
}

NxActor* JointWorld::sphere(NxVec3 centre, float radius, float density) {
    NxSphereShapeDesc shape;
    shape.radius = radius;
    return actor(shape, centre, density, density > 0, Undamped());
}

// atan2 of |a×b| and a·b stays accurate near 0 and pi, where acos of the dot loses precision.
float AngleBetween(NxVec3 a, NxVec3 b) { return std::atan2(a.cross(b).magnitude(), a.dot(b)); }

float AngleAbout(const NxVec3& axis, NxVec3 a, NxVec3 b) {
    a -= axis * axis.dot(a);
    b -= axis * axis.dot(b);
    return std::atan2(axis.dot(a.cross(b)), a.dot(b));
}
