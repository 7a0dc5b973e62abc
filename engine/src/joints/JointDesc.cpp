// Defaults, validity and the global anchor / axis helpers of the joint
// descriptors. Pure descriptor logic: no scene or body is touched.
#include <cmath>

#include "engine/NxActor.h"
#include "engine/NxJoint.h"

namespace {

bool IsUnitRange(NxReal v) { return NxIsFinite(v) && v >= 0 && v <= 1; }
bool IsNonNegative(NxReal v) { return NxIsFinite(v) && v >= 0; }
bool IsUsableDirection(const NxVec3& v) { return v.isFinite() && !v.isZero(); }

bool IsValidLimit(const NxJointLimitDesc& l) {
    return NxIsFinite(l.value) && IsUnitRange(l.restitution) && IsUnitRange(l.hardness);
}
bool IsValidSpring(const NxSpringDesc& s) {
    return IsNonNegative(s.spring) && IsNonNegative(s.damper) && NxIsFinite(s.targetValue);
}
bool IsValidMotor(const NxMotorDesc& m) { return NxIsFinite(m.velTarget) && IsNonNegative(m.maxForce); }
bool IsAngle(NxReal a) { return a >= -NxPi && a <= NxPi; }

// The pose of an actor's frame in the world; identity for the world itself.
NxMat34 FrameOf(const NxActor* actor) {
    NxMat34 pose;
    if (actor) pose = actor->getGlobalPose();
    return pose;
}

// A unit direction perpendicular to the unit vector `a`: the cross product
// with the world axis least aligned with it.
NxVec3 Perpendicular(const NxVec3& a) {
    NxVec3 least(1, 0, 0);
    if (std::fabs(a.y) < std::fabs(a.x) && std::fabs(a.y) <= std::fabs(a.z))
        least.set(0, 1, 0);
    else if (std::fabs(a.z) < std::fabs(a.x))
        least.set(0, 0, 1);
    NxVec3 n = a.cross(least);
    n.normalize();
    return n;
}

}  // namespace

void NxJointDesc::setToDefault() {
    actor[0] = actor[1] = nullptr;
    for (int i = 0; i < 2; ++i) {
        localNormal[i].set(1, 0, 0);
        localAxis[i].set(0, 0, 1);
        localAnchor[i].zero();
    }
    maxForce = maxTorque = NX_MAX_REAL;
    name = nullptr;
    userData = nullptr;
    jointFlags = NX_JF_VISUALIZATION;
}

bool NxJointDesc::isValid() const {
    const bool dynamic0 = actor[0] && actor[0]->isDynamic();
    const bool dynamic1 = actor[1] && actor[1]->isDynamic();
    if (!dynamic0 && !dynamic1) return false;
    if (actor[0] == actor[1]) return false;
    for (int i = 0; i < 2; ++i) {
        if (!IsUsableDirection(localAxis[i]) || !IsUsableDirection(localNormal[i])) return false;
        if (!localAnchor[i].isFinite()) return false;
    }
    return IsNonNegative(maxForce) && IsNonNegative(maxTorque);
}

void NxJointDesc::setGlobalAnchor(const NxVec3& worldAnchor) {
    for (int i = 0; i < 2; ++i) localAnchor[i] = FrameOf(actor[i]).multiplyByInverseRT(worldAnchor);
}

// The axis goes into each frame at unit length, and with it one shared world
// normal, so that both copies of the joint frame agree now: every angle of
// the joint starts at zero. A zero or non-finite axis is stored as it is and
// makes the descriptor invalid.
void NxJointDesc::setGlobalAxis(const NxVec3& worldAxis) {
    NxVec3 axis = worldAxis;
    NxVec3 normal = worldAxis;
    if (IsUsableDirection(worldAxis)) {
        axis.normalize();
        normal = Perpendicular(axis);
    }
    for (int i = 0; i < 2; ++i) {
        const NxMat33 rotation = FrameOf(actor[i]).M;
        localAxis[i] = rotation.multiplyByTranspose(axis);
        localNormal[i] = rotation.multiplyByTranspose(normal);
    }
}

void NxRevoluteJointDesc::setToDefault() {
    NxJointDesc::setToDefault();
    limit = NxJointLimitPairDesc();
    motor = NxMotorDesc();
    spring = NxSpringDesc();
    projectionDistance = 1.0f;
    projectionAngle = 0.0872f;
    flags = 0;
    projectionMode = NX_JPM_NONE;
}

bool NxRevoluteJointDesc::isValid() const {
    if (!NxJointDesc::isValid()) return false;
    if (!IsValidLimit(limit.low) || !IsValidLimit(limit.high)) return false;
    if ((flags & NX_RJF_LIMIT_ENABLED) &&
        (limit.low.value > limit.high.value || !IsAngle(limit.low.value) || !IsAngle(limit.high.value)))
        return false;
    return IsValidSpring(spring) && IsValidMotor(motor) && IsNonNegative(projectionDistance) &&
           IsNonNegative(projectionAngle);
}

void NxSphericalJointDesc::setToDefault() {
    NxJointDesc::setToDefault();
    swingAxis.set(0, 0, 1);
    projectionDistance = 1.0f;
    twistLimit = NxJointLimitPairDesc();
    swingLimit = NxJointLimitDesc();
    twistSpring = swingSpring = jointSpring = NxSpringDesc();
    flags = 0;
    projectionMode = NX_JPM_NONE;
}

bool NxSphericalJointDesc::isValid() const {
    if (!NxJointDesc::isValid()) return false;
    if (!IsUsableDirection(swingAxis) || !IsNonNegative(projectionDistance)) return false;
    if (!IsValidLimit(twistLimit.low) || !IsValidLimit(twistLimit.high) || !IsValidLimit(swingLimit)) return false;
    if ((flags & NX_SJF_TWIST_LIMIT_ENABLED) && (twistLimit.low.value > twistLimit.high.value ||
                                                 !IsAngle(twistLimit.low.value) || !IsAngle(twistLimit.high.value)))
        return false;
    if ((flags & NX_SJF_SWING_LIMIT_ENABLED) && (swingLimit.value < 0 || swingLimit.value > NxPi)) return false;
    return IsValidSpring(twistSpring) && IsValidSpring(swingSpring) && IsValidSpring(jointSpring);
}

void NxPulleyJointDesc::setToDefault() {
    NxJointDesc::setToDefault();
    pulley[0].zero();
    pulley[1].zero();
    distance = 0;
    stiffness = 1.0f;
    ratio = 1.0f;
    flags = 0;
    motor = NxMotorDesc();
}

bool NxPulleyJointDesc::isValid() const {
    if (!NxJointDesc::isValid()) return false;
    if (!pulley[0].isFinite() || !pulley[1].isFinite()) return false;
    return IsNonNegative(distance) && IsUnitRange(stiffness) && NxIsFinite(ratio) && ratio > 0 && IsValidMotor(motor);
}
