// The joint tests' world and what they measure in it.
#pragma once

#include <cmath>
#include <memory>

#include "engine/NxPhysics.h"
#include "support/TestWorld.h"

// The joint tests' world: no ground, and bodies without damping, so that
// what the joints do is all that changes their motion.
inline WorldOptions ForJoints(NxVec3 gravity = NxVec3(0, -kG, 0)) {
    return {.ground = false, .gravity = gravity, .undampedBodies = true};
}

// Where actor `a`'s point given in its own frame is in the world now.
inline NxVec3 WorldPoint(const NxActor* a, const NxVec3& local) { return a->getGlobalPose() * local; }
// An actor's direction given in its own frame, in the world now.
inline NxVec3 WorldDirection(const NxActor* a, const NxVec3& local) { return a->getGlobalOrientation() * local; }
// Angle (rad) between two non-zero directions.
inline float AngleBetween(NxVec3 a, NxVec3 b) { return std::atan2(a.cross(b).magnitude(), a.dot(b)); }
// Signed angle (rad) of `b` from `a` about the unit `axis`, both taken
// perpendicular to it first.
inline float AngleAbout(const NxVec3& axis, NxVec3 a, NxVec3 b) {
    a -= axis * axis.dot(a);
    b -= axis * axis.dot(b);
    return std::atan2(axis.dot(a.cross(b)), a.dot(b));
}

// A default descriptor of the given kind (the kinds a test builds by type).
inline std::unique_ptr<NxJointDesc> DescOf(NxJointType type) {
    switch (type) {
        case NX_JOINT_FIXED:
            return std::make_unique<NxFixedJointDesc>();
        case NX_JOINT_REVOLUTE:
            return std::make_unique<NxRevoluteJointDesc>();
        case NX_JOINT_SPHERICAL:
            return std::make_unique<NxSphericalJointDesc>();
        case NX_JOINT_PRISMATIC:
            return std::make_unique<NxPrismaticJointDesc>();
        case NX_JOINT_CYLINDRICAL:
            return std::make_unique<NxCylindricalJointDesc>();
        case NX_JOINT_POINT_ON_LINE:
            return std::make_unique<NxPointOnLineJointDesc>();
        default:
            return std::make_unique<NxPointInPlaneJointDesc>();
    }
}
