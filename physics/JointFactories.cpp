// The fifteen joint configurations. Each builds its descriptor locally at the
// engine's defaults, names the actors, places the joint (world anchor, then
// world axis) and sets its own fields; whatever gScene's createJoint returns
// goes back unchanged.
#include "physics/JointFactories.h"

#include "physics/PhysicsGlobals.h"

namespace {

// Steps 2 and 3 shared by every factory but the pulley.
void PlaceJoint(NxJointDesc& desc, NxActor* actor0, NxActor* actor1, const NxVec3& anchor, const NxVec3& axis) {
    // The actors are named before the anchor and axis because setGlobalAnchor and setGlobalAxis
    // turn the world values into each actor's local frame, so they need the actors already in
    // place.
    desc.actor[0] = actor0;
    desc.actor[1] = actor1;
    desc.setGlobalAnchor(anchor);
    desc.setGlobalAxis(axis);
}

// An angle of `factor` half-turns, rounded to single precision (rad).
constexpr float PiTimes(double factor) { return float(factor * NxPi); }

}  // namespace

// The axis is placed along with the anchor here too; the fixed joint adds nothing of its own to
// the descriptor's defaults.
NxJoint* CreateFixedJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxFixedJointDesc fixedDesc;
    PlaceJoint(fixedDesc, actor0, actor1, anchor, axis);
    return gScene->createJoint(fixedDesc);
}

NxJoint* CreateRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxRevoluteJointDesc revDesc;
    PlaceJoint(revDesc, actor0, actor1, anchor, axis);
    return gScene->createJoint(revDesc);
}

NxJoint* CreateSphericalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxSphericalJointDesc sphericalDesc;
    PlaceJoint(sphericalDesc, actor0, actor1, anchor, axis);
    return gScene->createJoint(sphericalDesc);
}

NxJoint* CreatePrismaticJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxPrismaticJointDesc prismaticDesc;
    PlaceJoint(prismaticDesc, actor0, actor1, anchor, axis);
    return gScene->createJoint(prismaticDesc);
}

NxJoint* CreateCylindricalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxCylindricalJointDesc cylDesc;
    PlaceJoint(cylDesc, actor0, actor1, anchor, axis);
    return gScene->createJoint(cylDesc);
}

NxJoint* CreatePointOnLineJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxPointOnLineJointDesc polDesc;
    PlaceJoint(polDesc, actor0, actor1, anchor, axis);
    // Joined actors do not collide with each other by default; this flag lets the body sliding on
    // the line still hit its partner.
    polDesc.jointFlags |= NX_JF_COLLISION_ENABLED;
    return gScene->createJoint(polDesc);
}

NxJoint* CreatePointInPlaneJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxPointInPlaneJointDesc pipDesc;
    PlaceJoint(pipDesc, actor0, actor1, anchor, axis);
    // Collision is turned on here too, so the point held in the plane can still strike the other
    // actor.
    pipDesc.jointFlags |= NX_JF_COLLISION_ENABLED;
    return gScene->createJoint(pipDesc);
}

NxJoint* CreateSphericalJointWithSprings(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxSphericalJointDesc sphericalDesc;
    PlaceJoint(sphericalDesc, actor0, actor1, anchor, axis);

    // Each limit or spring counts only with its flag raised; without the flag the engine ignores
    // the values set after it.
    sphericalDesc.flags |= NX_SJF_TWIST_LIMIT_ENABLED;
    // The twist range is ±0.1π, which is about ±0.314 rad or ±18 degrees about the joint axis.
    sphericalDesc.twistLimit.low.value = PiTimes(-0.1);
    sphericalDesc.twistLimit.high.value = PiTimes(0.1);

    sphericalDesc.flags |= NX_SJF_TWIST_SPRING_ENABLED;
    // The spring is built whole and copied in. A target of 0 pulls the twist back to the angle the
    // joint was placed at.
    NxSpringDesc ts;
    ts.spring = 500;
    ts.damper = 0.5f;
    ts.targetValue = 0;
    sphericalDesc.twistSpring = ts;

    sphericalDesc.flags |= NX_SJF_SWING_LIMIT_ENABLED;
    // The swing cone has a half-angle of 0.3π, which is about 0.942 rad or 54 degrees from the
    // axis.
    sphericalDesc.swingLimit.value = PiTimes(0.3);

    sphericalDesc.flags |= NX_SJF_SWING_SPRING_ENABLED;
    NxSpringDesc ss;
    ss.spring = 500;
    ss.damper = 0.5f;
    ss.targetValue = 0;
    sphericalDesc.swingSpring = ss;

    return gScene->createJoint(sphericalDesc);
}

NxJoint* CreateSphericalJointWithProjection(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxSphericalJointDesc sphericalDesc;
    PlaceJoint(sphericalDesc, actor0, actor1, anchor, axis);

    sphericalDesc.flags |= NX_SJF_TWIST_LIMIT_ENABLED;
    // The twist range is ±0.025π, which is about ±0.0785 rad or ±4.5 degrees. The restitution and
    // hardness of 0.5 make each limit bounce and give a little.
    sphericalDesc.twistLimit.low.value = PiTimes(-0.025);
    sphericalDesc.twistLimit.low.restitution = 0.5f;
    sphericalDesc.twistLimit.low.hardness = 0.5f;
    sphericalDesc.twistLimit.high.value = PiTimes(0.025);
    sphericalDesc.twistLimit.high.restitution = 0.5f;
    sphericalDesc.twistLimit.high.hardness = 0.5f;

    sphericalDesc.flags |= NX_SJF_SWING_LIMIT_ENABLED;
    // The swing cone is 0.25π, that is 45 degrees.
    sphericalDesc.swingLimit.value = PiTimes(0.25);
    sphericalDesc.swingLimit.restitution = 0.5f;
    sphericalDesc.swingLimit.hardness = 0.5f;

    sphericalDesc.flags |= NX_SJF_TWIST_SPRING_ENABLED;
    // Unlike the springs in the joint above, these are written straight into the descriptor's own
    // spring, so targetValue keeps its default.
    sphericalDesc.twistSpring.spring = 0.5f;
    sphericalDesc.twistSpring.damper = 1.0f;

    sphericalDesc.flags |= NX_SJF_SWING_SPRING_ENABLED;
    sphericalDesc.swingSpring.spring = 0.5f;
    sphericalDesc.swingSpring.damper = 1.0f;

    // With this mode, the engine moves the bodies back into place when the joint's error grows
    // past 0.15.
    sphericalDesc.projectionDistance = 0.15f;
    sphericalDesc.projectionMode = NX_JPM_POINT_MINDIST;

    return gScene->createJoint(sphericalDesc);
}

NxJoint* CreateNarrowSphericalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxSphericalJointDesc sphericalDesc;
    PlaceJoint(sphericalDesc, actor0, actor1, anchor, axis);

    sphericalDesc.flags |= NX_SJF_SWING_LIMIT_ENABLED;
    // This is the tightest cone of the file: 0.05π, which is 9 degrees of swing. Its restitution
    // of 0.75 makes hits on the limit bounce more than in the joints above.
    sphericalDesc.swingLimit.value = PiTimes(0.05);
    sphericalDesc.swingLimit.restitution = 0.75f;
    sphericalDesc.swingLimit.hardness = 0.5f;

    sphericalDesc.flags |= NX_SJF_SWING_SPRING_ENABLED;
    sphericalDesc.swingSpring.spring = 0.75f;
    sphericalDesc.swingSpring.damper = 1.0f;

    sphericalDesc.flags |= NX_SJF_TWIST_LIMIT_ENABLED;
    // The twist also stays within ±9 degrees, the same as the swing.
    sphericalDesc.twistLimit.low.value = PiTimes(-0.05);
    sphericalDesc.twistLimit.low.restitution = 0.75f;
    sphericalDesc.twistLimit.low.hardness = 0.5f;
    sphericalDesc.twistLimit.high.value = PiTimes(0.05);
    sphericalDesc.twistLimit.high.restitution = 0.75f;
    sphericalDesc.twistLimit.high.hardness = 0.5f;

    sphericalDesc.flags |= NX_SJF_TWIST_SPRING_ENABLED;
    sphericalDesc.twistSpring.spring = 0.75f;
    sphericalDesc.twistSpring.damper = 1.0f;

    return gScene->createJoint(sphericalDesc);
}

NxJoint* CreateLimitedSphericalJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxSphericalJointDesc sphericalDesc;
    PlaceJoint(sphericalDesc, actor0, actor1, anchor, axis);

    // The limits are the same as in CreateSphericalJointWithSprings (a 54 degree swing and a 0.05π
    // twist of ±9 degrees), with no springs. Inside them the body moves freely and only hits the
    // bounds.
    sphericalDesc.flags |= NX_SJF_SWING_LIMIT_ENABLED;
    sphericalDesc.swingLimit.value = PiTimes(0.3);

    sphericalDesc.flags |= NX_SJF_TWIST_LIMIT_ENABLED;
    sphericalDesc.twistLimit.low.value = PiTimes(-0.05);
    sphericalDesc.twistLimit.high.value = PiTimes(0.05);

    return gScene->createJoint(sphericalDesc);
}

NxJoint* CreateLimitedRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxRevoluteJointDesc revDesc;
    PlaceJoint(revDesc, actor0, actor1, anchor, axis);

    revDesc.flags |= NX_RJF_LIMIT_ENABLED;
    NxJointLimitPairDesc limitDesc;
    // The rotation is held to ±0.01π, about ±0.0314 rad or ±1.8 degrees. Low is the negative bound
    // and high the positive one.
    limitDesc.high.value = PiTimes(0.01);
    limitDesc.low.value = PiTimes(-0.01);
    revDesc.limit = limitDesc;

    revDesc.flags |= NX_RJF_SPRING_ENABLED;
    NxSpringDesc springDesc;
    // The spring pulls the joint back towards the angle it was placed at. Its damper stays at the
    // descriptor's default.
    springDesc.targetValue = 0;
    springDesc.spring = 5000;
    revDesc.spring = springDesc;

    return gScene->createJoint(revDesc);
}

NxJoint* CreateSpringRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxRevoluteJointDesc revDesc;
    PlaceJoint(revDesc, actor0, actor1, anchor, axis);

    revDesc.flags |= NX_RJF_SPRING_ENABLED;
    NxSpringDesc springDesc;
    springDesc.spring = 5000;
    springDesc.damper = 50;
    // The target is 0.5π, a quarter turn (90 degrees) away from the placement angle. The damper of
    // 50 slows the swing towards it.
    springDesc.targetValue = PiTimes(0.5);
    revDesc.spring = springDesc;

    return gScene->createJoint(revDesc);
}

NxJoint* CreateMotorRevoluteJoint(NxActor* actor0, NxActor* actor1, NxVec3 anchor, NxVec3 axis) {
    NxRevoluteJointDesc revDesc;
    PlaceJoint(revDesc, actor0, actor1, anchor, axis);

    revDesc.flags |= NX_RJF_MOTOR_ENABLED;
    // The motor is set up in a local descriptor and copied into revDesc.motor, so nothing outlives
    // the call.
    NxMotorDesc motorDesc;
    motorDesc.velTarget = 1000.0f;
    motorDesc.maxForce = 500.0f;
    motorDesc.freeSpin = NX_TRUE;
    revDesc.motor = motorDesc;

    return gScene->createJoint(revDesc);
}

NxJoint* CreatePulleyJoint(NxActor* actor0, NxActor* actor1, NxVec3 pulley0, NxVec3 pulley1, NxVec3 globalAxis,
                           float distance, float ratio, const NxMotorDesc& motor) {
    NxPulleyJointDesc pulleyDesc;
    // The pulley does not use PlaceJoint. Its ropes attach at fixed local points, and its wheels
    // are the world points pulley0 and pulley1.
    pulleyDesc.actor[0] = actor0;
    pulleyDesc.actor[1] = actor1;
    pulleyDesc.localAnchor[0] = NxVec3(0, 2, 0);
    pulleyDesc.localAnchor[1] = NxVec3(0, 2, 0);
    pulleyDesc.setGlobalAxis(globalAxis);
    pulleyDesc.pulley[0] = pulley0;
    pulleyDesc.pulley[1] = pulley1;
    // distance is the rope length that the joint keeps. ratio sets how far one side moves for each
    // metre of the other.
    pulleyDesc.distance = distance;
    pulleyDesc.ratio = ratio;
    // Assigning here replaces every default pulley flag. A rigid rope resists both stretching and
    // slack.
    pulleyDesc.flags = NX_PJF_IS_RIGID;
    pulleyDesc.motor = motor;
    pulleyDesc.stiffness = 1.0f;
    // Collision stays on so the two hanging bodies can still strike each other.
    pulleyDesc.jointFlags |= NX_JF_COLLISION_ENABLED;
    return gScene->createJoint(pulleyDesc);
}
