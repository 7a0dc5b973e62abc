// The fifteen joint factories: the kind, flags, limits, springs, motors and
// pulley settings each one hands the scene, read back from the joint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "JointProbes.h"
#include "physics/JointFactories.h"

namespace {

using Factory = NxJoint* (*)(NxActor*, NxActor*, NxVec3, NxVec3);

// Angles are checked against pi times their factor written out to single
// precision (0.1 pi = 0.31415927 rad), within four units in the last place.

struct Fixture : ::testing::Test {
    // Each test gets a fresh world with two density-100 boxes 1 m apart at height 5 and the anchor
    // midway. The axis has length 2, so Made's check for a unit z axis also shows the factory
    // normalised it.
    TestWorld w{ForJoints()};
    NxActor* a = w.box(NxVec3(0, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    NxActor* b = w.box(NxVec3(1, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    const NxVec3 anchor{0.5f, 5, 0};
    const NxVec3 axis{0, 0, 2};

    // Builds the joint with the factory and reads it back into a descriptor of kind D. On a null
    // joint it returns a default D, so the caller goes on with failures instead of crashing.
    template <class D>
    D Made(Factory make) {
        NxJoint* j = make(a, b, anchor, axis);
        EXPECT_NE(j, nullptr);
        D d;
        if (!j) return d;
        // The kind is checked before saveToDesc, since saving into a descriptor of another kind
        // fills only the common part.
        EXPECT_EQ(j->getType(), d.getType());
        j->saveToDesc(d);
        EXPECT_EQ(d.actor[0], a);
        EXPECT_EQ(d.actor[1], b);
        // setGlobalAnchor and setGlobalAxis were applied.
        EXPECT_LT(WorldPoint(a, d.localAnchor[0]).distance(anchor), 1e-6f);
        EXPECT_LT(WorldPoint(b, d.localAnchor[1]).distance(anchor), 1e-6f);
        // Only side 1's axis is checked here.
        EXPECT_LT(WorldDirection(b, d.localAxis[1]).distance(NxVec3(0, 0, 1)), 1e-6f);
        return d;
    }
};

// One row per factory that takes (actor, actor, anchor, axis): the kind it must make and the joint
// flags it must set.
struct PlainCase {
    const char* name;
    Factory make;
    NxJointType type;
    NxU32 jointFlags;
};

// Deriving from Fixture as well gives each parameterised case the world, boxes, anchor and axis.
class PlainFactory : public Fixture, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainFactory, MakesItsKindWithTheJointFlagsItNames) {
    const PlainCase& c = GetParam();
    // The factory is called directly, not through Made, because the descriptor kind differs from
    // row to row.
    NxJoint* j = c.make(a, b, anchor, axis);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->getType(), c.type);
    NxFixedJointDesc common;  // any kind: the common fields
    j->saveToDesc(common);
    // jointFlags is part of the common part, so the fixed-joint descriptor reads it whatever the
    // kind.
    EXPECT_EQ(common.jointFlags, c.jointFlags);
    EXPECT_LT(j->getGlobalAnchor().distance(anchor), 1e-6f);
    // Exactly one joint: the factory made nothing extra.
    EXPECT_EQ(w.scene->getNbJoints(), 1u);
}

const NxU32 kDefault = NX_JF_VISUALIZATION;
// Collision between the jointed bodies is added: the point-on-line, point-in-plane and pulley
// factories expect it.
const NxU32 kColliding = NX_JF_VISUALIZATION | NX_JF_COLLISION_ENABLED;

// Fourteen rows; the pulley factory takes other arguments and is tested on its own below.
INSTANTIATE_TEST_SUITE_P(
    All, PlainFactory,
    ::testing::Values(PlainCase{"fixed", CreateFixedJoint, NX_JOINT_FIXED, kDefault},
                      PlainCase{"revolute", CreateRevoluteJoint, NX_JOINT_REVOLUTE, kDefault},
                      PlainCase{"spherical", CreateSphericalJoint, NX_JOINT_SPHERICAL, kDefault},
                      PlainCase{"prismatic", CreatePrismaticJoint, NX_JOINT_PRISMATIC, kDefault},
                      PlainCase{"cylindrical", CreateCylindricalJoint, NX_JOINT_CYLINDRICAL, kDefault},
                      PlainCase{"point_on_line", CreatePointOnLineJoint, NX_JOINT_POINT_ON_LINE, kColliding},
                      PlainCase{"point_in_plane", CreatePointInPlaneJoint, NX_JOINT_POINT_IN_PLANE, kColliding},
                      PlainCase{"spherical_springs", CreateSphericalJointWithSprings, NX_JOINT_SPHERICAL, kDefault},
                      PlainCase{"spherical_projection", CreateSphericalJointWithProjection, NX_JOINT_SPHERICAL,
                                kDefault},
                      PlainCase{"narrow_spherical", CreateNarrowSphericalJoint, NX_JOINT_SPHERICAL, kDefault},
                      PlainCase{"limited_spherical", CreateLimitedSphericalJoint, NX_JOINT_SPHERICAL, kDefault},
                      PlainCase{"limited_revolute", CreateLimitedRevoluteJoint, NX_JOINT_REVOLUTE, kDefault},
                      PlainCase{"spring_revolute", CreateSpringRevoluteJoint, NX_JOINT_REVOLUTE, kDefault},
                      PlainCase{"motor_revolute", CreateMotorRevoluteJoint, NX_JOINT_REVOLUTE, kDefault}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain factories leave every kind-specific flag off and use no projection.
TEST_F(Fixture, PlainRevoluteAndSphericalKeepEveryDefault) {
    NxRevoluteJointDesc rev = Made<NxRevoluteJointDesc>(CreateRevoluteJoint);
    EXPECT_EQ(rev.flags, 0u);
    EXPECT_EQ(rev.projectionMode, NX_JPM_NONE);
    NxSphericalJointDesc sph = Made<NxSphericalJointDesc>(CreateSphericalJoint);
    EXPECT_EQ(sph.flags, 0u);
    EXPECT_EQ(sph.projectionMode, NX_JPM_NONE);
}

// Twist is limited to ±0.1 pi and swing to 0.3 pi. The limits are hard (restitution 0, hardness
// 1), and both springs (500, damper 0.5) pull toward 0.
TEST_F(Fixture, SphericalWithSprings) {
    NxSphericalJointDesc d = Made<NxSphericalJointDesc>(CreateSphericalJointWithSprings);
    EXPECT_EQ(d.flags, NxU32(NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_TWIST_SPRING_ENABLED | NX_SJF_SWING_LIMIT_ENABLED |
                             NX_SJF_SWING_SPRING_ENABLED));
    EXPECT_FLOAT_EQ(d.twistLimit.low.value, -0.31415927f);
    EXPECT_FLOAT_EQ(d.twistLimit.high.value, 0.31415927f);
    EXPECT_EQ(d.twistLimit.low.restitution, 0);
    EXPECT_EQ(d.twistLimit.high.hardness, 1);
    EXPECT_EQ(d.twistSpring.spring, 500);
    EXPECT_EQ(d.twistSpring.damper, 0.5f);
    EXPECT_EQ(d.twistSpring.targetValue, 0);
    EXPECT_FLOAT_EQ(d.swingLimit.value, 0.94247780f);
    EXPECT_EQ(d.swingSpring.spring, 500);
    EXPECT_EQ(d.swingSpring.damper, 0.5f);
    EXPECT_EQ(d.swingSpring.targetValue, 0);
    EXPECT_EQ(d.projectionMode, NX_JPM_NONE);
}

// Twist is limited to ±0.025 pi and swing to 0.25 pi. Every limit is soft, and projection moves
// the bodies back once they are 0.15 apart.
TEST_F(Fixture, SphericalWithProjection) {
    NxSphericalJointDesc d = Made<NxSphericalJointDesc>(CreateSphericalJointWithProjection);
    EXPECT_EQ(d.flags, NxU32(NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_TWIST_SPRING_ENABLED |
                             NX_SJF_SWING_SPRING_ENABLED));
    EXPECT_FLOAT_EQ(d.twistLimit.low.value, -0.078539819f);
    EXPECT_FLOAT_EQ(d.twistLimit.high.value, 0.078539819f);
    // The same restitution and hardness must be on all three limit descriptors.
    for (const NxJointLimitDesc* l : {&d.twistLimit.low, &d.twistLimit.high, &d.swingLimit}) {
        EXPECT_EQ(l->restitution, 0.5f);
        EXPECT_EQ(l->hardness, 0.5f);
    }
    EXPECT_FLOAT_EQ(d.swingLimit.value, 0.78539819f);
    EXPECT_EQ(d.twistSpring.spring, 0.5f);
    EXPECT_EQ(d.twistSpring.damper, 1.0f);
    EXPECT_EQ(d.swingSpring.spring, 0.5f);
    EXPECT_EQ(d.swingSpring.damper, 1.0f);
    EXPECT_EQ(d.projectionDistance, 0.15f);
    EXPECT_EQ(d.projectionMode, NX_JPM_POINT_MINDIST);
}

// Swing and twist are both held to 0.05 pi, with soft limits and weak springs (0.75, damper 1).
TEST_F(Fixture, NarrowSpherical) {
    NxSphericalJointDesc d = Made<NxSphericalJointDesc>(CreateNarrowSphericalJoint);
    EXPECT_EQ(d.flags, NxU32(NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_SWING_SPRING_ENABLED | NX_SJF_TWIST_LIMIT_ENABLED |
                             NX_SJF_TWIST_SPRING_ENABLED));
    EXPECT_FLOAT_EQ(d.swingLimit.value, 0.15707964f);
    EXPECT_FLOAT_EQ(d.twistLimit.low.value, -0.15707964f);
    EXPECT_FLOAT_EQ(d.twistLimit.high.value, 0.15707964f);
    for (const NxJointLimitDesc* l : {&d.twistLimit.low, &d.twistLimit.high, &d.swingLimit}) {
        EXPECT_EQ(l->restitution, 0.75f);
        EXPECT_EQ(l->hardness, 0.5f);
    }
    EXPECT_EQ(d.swingSpring.spring, 0.75f);
    EXPECT_EQ(d.swingSpring.damper, 1.0f);
    EXPECT_EQ(d.twistSpring.spring, 0.75f);
    EXPECT_EQ(d.twistSpring.damper, 1.0f);
    EXPECT_EQ(d.projectionMode, NX_JPM_NONE);
}

// Swing is limited to 0.3 pi and twist to ±0.05 pi. The limits are hard and there are no springs;
// twistSpring.spring 0 shows the spring stayed at its default.
TEST_F(Fixture, LimitedSpherical) {
    NxSphericalJointDesc d = Made<NxSphericalJointDesc>(CreateLimitedSphericalJoint);
    EXPECT_EQ(d.flags, NxU32(NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_TWIST_LIMIT_ENABLED));
    EXPECT_FLOAT_EQ(d.swingLimit.value, 0.94247780f);
    EXPECT_EQ(d.swingLimit.restitution, 0);
    EXPECT_EQ(d.swingLimit.hardness, 1);
    EXPECT_FLOAT_EQ(d.twistLimit.low.value, -0.15707964f);
    EXPECT_FLOAT_EQ(d.twistLimit.high.value, 0.15707964f);
    EXPECT_EQ(d.twistSpring.spring, 0);
}

// The limit is ±0.01 pi, and a 5000 spring with no damper pulls toward 0 inside it. The motor
// stays at its default.
TEST_F(Fixture, LimitedRevolute) {
    NxRevoluteJointDesc d = Made<NxRevoluteJointDesc>(CreateLimitedRevoluteJoint);
    EXPECT_EQ(d.flags, NxU32(NX_RJF_LIMIT_ENABLED | NX_RJF_SPRING_ENABLED));
    EXPECT_FLOAT_EQ(d.limit.high.value, 0.031415927f);
    EXPECT_FLOAT_EQ(d.limit.low.value, -0.031415927f);
    EXPECT_EQ(d.limit.low.restitution, 0);
    EXPECT_EQ(d.limit.high.hardness, 1);
    EXPECT_EQ(d.spring.spring, 5000);
    EXPECT_EQ(d.spring.damper, 0);
    EXPECT_EQ(d.spring.targetValue, 0);
    EXPECT_EQ(d.motor.maxForce, 0);
}

// A 5000 spring with damper 50 pulls toward a quarter turn (0.5 pi).
TEST_F(Fixture, SpringRevolute) {
    NxRevoluteJointDesc d = Made<NxRevoluteJointDesc>(CreateSpringRevoluteJoint);
    EXPECT_EQ(d.flags, NxU32(NX_RJF_SPRING_ENABLED));
    EXPECT_EQ(d.spring.spring, 5000);
    EXPECT_EQ(d.spring.damper, 50);
    EXPECT_FLOAT_EQ(d.spring.targetValue, 1.5707964f);
}

// The motor aims at 1000 rad/s with maxForce 500 and free spin. The limit, spring and projection
// stay at their defaults.
TEST_F(Fixture, MotorRevolute) {
    NxRevoluteJointDesc d = Made<NxRevoluteJointDesc>(CreateMotorRevoluteJoint);
    EXPECT_EQ(d.flags, NxU32(NX_RJF_MOTOR_ENABLED));
    EXPECT_EQ(d.motor.velTarget, 1000);
    EXPECT_EQ(d.motor.maxForce, 500);
    EXPECT_EQ(d.motor.freeSpin, NX_TRUE);
    EXPECT_EQ(d.limit.low.value, 0);
    EXPECT_EQ(d.spring.spring, 0);
    EXPECT_EQ(d.projectionMode, NX_JPM_NONE);
}

// Whatever motor is passed, the flags hold only the rigid bit; whatever
// pulley points, the anchors are (0, 2, 0) on both bodies.
TEST_F(Fixture, PulleyTakesItsSettingsAndTheCallersMotor) {
    // A default-like motor and an unusual one (target 3, force 7, free spin): each field must come
    // back exactly as passed.
    for (const NxMotorDesc& motor : {NxMotorDesc(0, NX_MAX_REAL, NX_FALSE), NxMotorDesc(3, 7, NX_TRUE)}) {
        const NxVec3 p0(-6, 30, 8), p1(-10, 31, 8);
        // The pulleys hang at (-6, 30, 8) and (-10, 31, 8), with axis straight down, rope 38 m and
        // ratio 1.5.
        NxJoint* j = CreatePulleyJoint(a, b, p0, p1, NxVec3(0, -1, 0), 38, 1.5f, motor);
        ASSERT_NE(j, nullptr);
        NxPulleyJointDesc d;
        j->saveToDesc(d);
        EXPECT_EQ(d.flags, NxU32(NX_PJF_IS_RIGID));
        EXPECT_EQ(d.localAnchor[0], NxVec3(0, 2, 0));
        EXPECT_EQ(d.localAnchor[1], NxVec3(0, 2, 0));
        EXPECT_EQ(d.pulley[0], p0);
        EXPECT_EQ(d.pulley[1], p1);
        EXPECT_EQ(d.distance, 38);
        EXPECT_EQ(d.ratio, 1.5f);
        EXPECT_EQ(d.stiffness, 1);
        EXPECT_EQ(d.motor.velTarget, motor.velTarget);
        EXPECT_EQ(d.motor.maxForce, motor.maxForce);
        EXPECT_EQ(d.motor.freeSpin, motor.freeSpin);
        EXPECT_EQ(d.jointFlags, kColliding);
        // The axis, carried out of a's frame, must be the straight-down direction passed in.
        EXPECT_LT(WorldDirection(a, d.localAxis[0]).distance(NxVec3(0, -1, 0)), 1e-6f);
    }
}

// Every factory is called three ways that the scene refuses, and each must return the scene's
// null.
TEST_F(Fixture, NullFromTheSceneComesBackAsNull) {
    const Factory all[] = {CreateFixedJoint,
                           CreateRevoluteJoint,
                           CreateSphericalJoint,
                           CreatePrismaticJoint,
                           CreateCylindricalJoint,
                           CreatePointOnLineJoint,
                           CreatePointInPlaneJoint,
                           CreateSphericalJointWithSprings,
                           CreateSphericalJointWithProjection,
                           CreateNarrowSphericalJoint,
                           CreateLimitedSphericalJoint,
                           CreateLimitedRevoluteJoint,
                           CreateSpringRevoluteJoint,
                           CreateMotorRevoluteJoint};
    for (Factory make : all) {
        EXPECT_EQ(make(nullptr, nullptr, anchor, axis), nullptr);  // no dynamic actor
        EXPECT_EQ(make(a, a, anchor, axis), nullptr);              // the same actor twice
        EXPECT_EQ(make(a, b, anchor, NxVec3(0, 0, 0)), nullptr);   // no axis
    }
    // The pulley factory is given ratio 0, which the pulley descriptor's isValid refuses.
    EXPECT_EQ(CreatePulleyJoint(a, b, NxVec3(0, 9, 0), NxVec3(1, 9, 0), NxVec3(0, -1, 0), 5, 0, NxMotorDesc()),
              nullptr);  // ratio 0
    // None of the 43 calls left a joint behind.
    EXPECT_EQ(w.scene->getNbJoints(), 0u);
}

// The machine's pulley pair (boxes of 80 kg/m^3 hanging
// from (-6, 30, 8) and (-10, 30, 8), rope 38 m, built 0.5 m short of it):
// asleep it stays put; once woken the rigid pulley takes the rope to its
// length at no more than 1 m/s of correction, so nothing is flung, and holds
// it there while the heavy box sinks.
TEST_F(Fixture, MachinePulleyHoldsItsRopeLength) {
    // A is a 0.8 m cube of 80 kg/m^3, so 0.512 x 80 = 41 kg. B is 2 x 3 x 2 m, so 12 x 80 = 960
    // kg. Their anchors (0, 2, 0) start 24.5 m and 13 m below their pulleys: 37.5 m of rope, 0.5 m
    // short.
    NxActor* boxA = w.box(NxVec3(-6, 3.5f, 8), NxVec3(0.4f, 0.4f, 0.4f), 80);
    NxActor* boxB = w.box(NxVec3(-10, 15, 8), NxVec3(1, 1.5f, 1), 80);
    const NxVec3 pulleyA(-6, 30, 8), pulleyB(-10, 30, 8);
    ASSERT_NE(
        CreatePulleyJoint(boxA, boxB, pulleyA, pulleyB, NxVec3(0, -1, 0), 38, 1, NxMotorDesc(0, NX_MAX_REAL, NX_FALSE)),
        nullptr);
    // Both boxes sleep and only A is checked after 1 s, to show the short rope alone leaves the
    // pair asleep.
    boxA->putToSleep();
    boxB->putToSleep();
    w.run(1);
    EXPECT_TRUE(boxA->isSleeping());
    // Only A is woken here.
    boxA->wakeUp();
    float fastest = 0;
    for (int f = 0; f < 60; ++f) {
        w.step();
        fastest = std::max(fastest, boxA->getLinearVelocity().magnitude());
    }
    // B (960 kg) pulls A (41 kg) up at g (960 - 41) / 1001 = 9.0 m/s^2: 9 m/s
    // after 1 s, plus at most the 1 m/s of correction.
    EXPECT_LT(fastest, 9.0f + 1.0f + 0.2f);
    // With ratio 1 the rope length is the plain sum of the two distances, each measured from the
    // pulley to the same (0, 2, 0) anchor the factory sets.
    const float rope =
        WorldPoint(boxA, NxVec3(0, 2, 0)).distance(pulleyA) + WorldPoint(boxB, NxVec3(0, 2, 0)).distance(pulleyB);
    EXPECT_NEAR(rope, 38, 1e-3f);
}

}  // namespace
