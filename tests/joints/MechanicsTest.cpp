// Jointed mechanisms against their analytic motion: the pendulum, the
// Atwood machine on a rigid pulley and on a rope, the revolute limit and the
// revolute spring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "JointProbes.h"
#include "physics/JointFactories.h"

namespace {

TEST(Pendulum, SmallSwingPeriodIs2PiSqrtLOverG) {
    TestWorld w{ForJoints()};
    const float L = 2, r = 0.05f, start = 0.05f;  // m, m, rad
    const NxVec3 pivot(0, 10, 0);
    NxActor* bob = w.sphere(pivot + NxVec3(L * std::sin(start), -L * std::cos(start), 0), r, 2000);
    ASSERT_NE(CreateRevoluteJoint(nullptr, bob, pivot, NxVec3(0, 0, 1)), nullptr);

    // Times at which the bob crosses the vertical moving towards +x,
    // interpolated within the frame.
    std::vector<float> crossings;
    float lastX = bob->getGlobalPosition().x;
    for (int f = 1; f <= 600; ++f) {
        w.step();
        const float x = bob->getGlobalPosition().x;
        if (lastX < 0 && x >= 0) crossings.push_back((f - 1 + -lastX / (x - lastX)) * kFrame);
        lastX = x;
    }
    ASSERT_GE(crossings.size(), 3u);
    const float period = (crossings.back() - crossings.front()) / float(crossings.size() - 1);
    // The bob's own inertia (2/5 m r^2 beside m L^2) and the amplitude
    // (1 + theta^2 / 16) lengthen the period by under 0.02 %: the simple
    // pendulum's formula is the reference, within 2 %.
    const float expected = 2 * NxPi * std::sqrt(L / kG);
    EXPECT_NEAR(period, expected, 0.02f * expected);
}

struct AtwoodCase {
    float m1, m2, ratio;
    bool rigid;
};

class Atwood : public ::testing::TestWithParam<AtwoodCase> {};

// Two boxes hang on vertical ropes from pulley points 5 m above their
// attachment points: rope0 + ratio * rope1 = L. With tension T in rope 0
// (ratio T in rope 1) and body 2 falling at a2, body 1 rises at ratio a2:
// a2 = g (m2 - ratio m1) / (m2 + ratio^2 m1).
TEST_P(Atwood, AcceleratesAsTheTheorySaysAndKeepsItsRope) {
    const AtwoodCase c = GetParam();
    TestWorld w{ForJoints()};
    const NxVec3 half(0.1f, 0.1f, 0.1f);  // 0.008 m^3
    NxActor* b1 = w.box(NxVec3(-1, 5, 0), half, c.m1 / 0.008f);
    NxActor* b2 = w.box(NxVec3(1, 5, 0), half, c.m2 / 0.008f);
    NxPulleyJointDesc d;
    d.actor[0] = b1;
    d.actor[1] = b2;
    d.localAnchor[0] = d.localAnchor[1] = NxVec3(0, 0.1f, 0);  // top face centres
    d.pulley[0] = NxVec3(-1, 10.1f, 0);
    d.pulley[1] = NxVec3(1, 10.1f, 0);
    d.ratio = c.ratio;
    d.distance = 5 + c.ratio * 5;
    d.flags = c.rigid ? NX_PJF_IS_RIGID : 0;
    d.setGlobalAxis(NxVec3(0, -1, 0));
    ASSERT_NE(w.scene->createJoint(d), nullptr);

    auto rope = [&] {
        return WorldPoint(b1, d.localAnchor[0]).distance(d.pulley[0]) +
               c.ratio * WorldPoint(b2, d.localAnchor[1]).distance(d.pulley[1]);
    };
    float worst = 0;
    for (int f = 0; f < 60; ++f) {
        w.step();
        worst = std::max(worst, std::fabs(rope() - d.distance));
    }
    // Semi-implicit Euler gives v = a t exactly at every step, so the speed
    // after 1 s is the acceleration; 2 % leaves room for the solver.
    const float a2 = kG * (c.m2 - c.ratio * c.m1) / (c.m2 + c.ratio * c.ratio * c.m1);
    EXPECT_NEAR(-b2->getLinearVelocity().y, a2, 0.02f * std::fabs(a2));
    EXPECT_NEAR(b1->getLinearVelocity().y, c.ratio * a2, 0.02f * std::fabs(c.ratio * a2));
    // Held at the velocity level, the rope drifts by far less than the
    // 1.6 m the bodies travel: 1 mm.
    EXPECT_LT(worst, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Machines, Atwood,
                         ::testing::Values(AtwoodCase{1, 2, 1, true}, AtwoodCase{3, 1, 1, true},
                                           AtwoodCase{1, 1, 2, true}, AtwoodCase{1, 2, 1, false},
                                           AtwoodCase{3, 1, 1, false}));

// Balanced 1 kg boxes; box 1 is thrown up at 3 m/s. On a rope it flies
// freely and box 2 falls freely until the rope is taut again: the rope's
// length changes by -3 t + g t^2, least at t = 3 / (2 g), by 9 / (4 g) =
// 0.230 m. Semi-implicit Euler moves each body down by a further g h t / 2,
// which gives the rope back g h t = 1.5 h = 6.3 mm at that moment. A rigid
// pulley instead drags box 2 up with it.
TEST(Pulley, RopeLetsTheBodiesComeCloserButNeverStretches) {
    for (bool rigid : {false, true}) {
        SCOPED_TRACE(rigid ? "rigid" : "rope");
        TestWorld w{ForJoints()};
        NxActor* b1 = w.box(NxVec3(-1, 5, 0), NxVec3(0.1f, 0.1f, 0.1f), 125);
        NxActor* b2 = w.box(NxVec3(1, 5, 0), NxVec3(0.1f, 0.1f, 0.1f), 125);
        NxPulleyJointDesc d;
        d.actor[0] = b1;
        d.actor[1] = b2;
        d.pulley[0] = NxVec3(-1, 10, 0);
        d.pulley[1] = NxVec3(1, 10, 0);
        d.distance = 10;
        d.flags = rigid ? NX_PJF_IS_RIGID : 0;
        ASSERT_NE(w.scene->createJoint(d), nullptr);
        b1->setLinearVelocity(NxVec3(0, 3, 0));

        float shortest = 0, longest = 0;
        for (int f = 0; f < 120; ++f) {
            w.step();
            const float slack = b1->getGlobalPosition().distance(d.pulley[0]) +
                                b2->getGlobalPosition().distance(d.pulley[1]) - d.distance;
            shortest = std::min(shortest, slack);
            longest = std::max(longest, slack);
            if (f == 5 && !rigid) {  // t = 0.1 s, in free flight
                EXPECT_NEAR(b1->getLinearVelocity().y, 3 - kG * 0.1f, 0.01f);
                EXPECT_NEAR(b2->getLinearVelocity().y, -kG * 0.1f, 0.01f);
            }
        }
        EXPECT_LT(longest, 1e-3f);
        if (rigid)
            EXPECT_GT(shortest, -1e-3f);
        else
            EXPECT_NEAR(shortest, -9 / (4 * kG) + 1.5f * kSubStep, 0.01f * 9 / (4 * kG));
    }
}

// Angle of actor 1's arm (anchor to centre) in the x-y plane from +x (rad).
float ArmAngle(const NxActor* a, const NxVec3& pivot) {
    const NxVec3 arm = a->getCMassGlobalPosition() - pivot;
    return std::atan2(arm.y, arm.x);
}

class RevoluteLimit : public ::testing::TestWithParam<bool> {};

// The range is symmetric, so it holds the same whichever side the arm is:
// as actor[1] it is the arm's angle, as actor[0] the world's from the arm.
TEST_P(RevoluteLimit, HoldsTheAngleWithinItsRange) {
    const bool armFirst = GetParam();
    TestWorld w{ForJoints()};
    const NxVec3 pivot(0, 5, 0);
    NxActor* arm = w.box(pivot + NxVec3(1, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 1000);
    NxRevoluteJointDesc d;
    d.actor[armFirst ? 0 : 1] = arm;
    d.setGlobalAnchor(pivot);
    d.setGlobalAxis(NxVec3(0, 0, 1));
    d.flags = NX_RJF_LIMIT_ENABLED;
    d.limit.low.value = -0.5f;
    d.limit.high.value = 0.5f;
    ASSERT_NE(w.scene->createJoint(d), nullptr);

    // Released level, the arm falls onto the low stop at about 3 rad/s and
    // stays there. The stop is kept speculatively, so the angle may pass it
    // by no more than the solver's residual: 0.01 rad.
    float lowest = 0;
    for (int f = 0; f < 600; ++f) {
        w.step();
        lowest = std::min(lowest, ArmAngle(arm, pivot));
    }
    EXPECT_GT(lowest, -0.5f - 0.01f);
    EXPECT_NEAR(ArmAngle(arm, pivot), -0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sides, RevoluteLimit, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "arm_is_actor0" : "arm_is_actor1"; });

struct BounceCase {
    float speed;        // rad/s towards the +0.3 rad stop
    float restitution;  // of the stop
    float bounced;      // rad/s after it
};

class LimitRestitution : public ::testing::TestWithParam<BounceCase> {};

// A balanced rotor reaches the +0.3 rad stop after 0.3 / speed seconds and
// leaves it at restitution times its speed, or rests against it when it
// came slower than the bounce threshold (1 rad/s, as contacts in m/s); 0.3 s
// after the stop it has not reached the other one.
TEST_P(LimitRestitution, ReturnsItsShareOfTheSpeedAboveTheThreshold) {
    const BounceCase c = GetParam();
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* rotor = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.1f, 0.1f), 500);
    NxRevoluteJointDesc d;
    d.actor[1] = rotor;
    d.setGlobalAxis(NxVec3(0, 0, 1));
    d.flags = NX_RJF_LIMIT_ENABLED;
    d.limit.low.value = -0.3f;
    d.limit.high.value = 0.3f;
    d.limit.high.restitution = c.restitution;
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    rotor->setAngularVelocity(NxVec3(0, 0, c.speed));
    w.run(0.3f / c.speed + 0.15f);
    EXPECT_NEAR(rotor->getAngularVelocity().z, c.bounced, 0.02f + 0.03f * std::fabs(c.bounced));
    EXPECT_LT(ArmAngle(rotor, NxVec3(0, 0, 0)), 0.3f + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Bounces, LimitRestitution,
                         ::testing::Values(BounceCase{2, 0, 0}, BounceCase{2, 0.5f, -1}, BounceCase{2, 1, -2},
                                           BounceCase{0.5f, 1, 0}));

// The rotor of the spring tests: 40 kg, 1 m long, turning about y through its
// centre with I = m (1^2 + 0.2^2) / 12 = 3.4667 kg m^2. Gravity runs along
// the axis, so only the spring turns it.
struct SpringRotor {
    TestWorld w{ForJoints()};
    NxActor* rotor = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.1f, 0.1f), 1000);
    static constexpr float kInertia = 40 * (1 + 0.04f) / 12;
    float angle() const { return AngleAbout(NxVec3(0, 1, 0), NxVec3(1, 0, 0), WorldDirection(rotor, NxVec3(1, 0, 0))); }
};

TEST(RevoluteSpring, SettlesAtItsTarget) {
    SpringRotor s;
    // 5000 N m/rad, 50 N m s/rad, target pi/2: w0 = 38 rad/s, damping ratio
    // 0.19, settled within a second.
    ASSERT_NE(CreateSpringRevoluteJoint(nullptr, s.rotor, NxVec3(0, 0, 0), NxVec3(0, 1, 0)), nullptr);
    s.w.run(10);
    EXPECT_NEAR(s.angle(), NxPi / 2, 1e-3f);
    EXPECT_NEAR(s.rotor->getAngularVelocity().magnitude(), 0, 1e-3f);
}

TEST(RevoluteSpring, OscillatesWithPeriod2PiSqrtIOverK) {
    SpringRotor s;
    NxRevoluteJointDesc d;
    d.actor[1] = s.rotor;
    d.setGlobalAxis(NxVec3(0, 1, 0));
    d.flags = NX_RJF_SPRING_ENABLED;
    d.spring.spring = 100;
    d.spring.targetValue = 0.2f;
    ASSERT_NE(s.w.scene->createJoint(d), nullptr);

    std::vector<float> crossings;  // rising through the target
    float last = s.angle() - 0.2f;
    for (int f = 1; f <= 300; ++f) {
        s.w.step();
        const float now = s.angle() - 0.2f;
        if (last < 0 && now >= 0) crossings.push_back((f - 1 + -last / (now - last)) * kFrame);
        last = now;
    }
    ASSERT_GE(crossings.size(), 3u);
    const float period = (crossings.back() - crossings.front()) / float(crossings.size() - 1);
    // Implicit integration lengthens the period by about (w h)^2 / 3 = 0.02 %.
    const float expected = 2 * NxPi * std::sqrt(SpringRotor::kInertia / 100);
    EXPECT_NEAR(period, expected, 0.02f * expected);
}

}  // namespace

namespace {

// A pulley motor pulls rope 0 through at its target speed: balanced 1 kg
// boxes, target 0.5 m/s, strength 2 m/s^2, so box 0 sinks (and box 1 rises)
// at 2 m/s^2 until 0.25 s and at 0.5 m/s after.
TEST(Pulley, MotorDrivesTheRopeAtItsStrengthUpToItsTarget) {
    TestWorld w{ForJoints()};
    NxActor* b0 = w.box(NxVec3(-1, 5, 0), NxVec3(0.1f, 0.1f, 0.1f), 125);
    NxActor* b1 = w.box(NxVec3(1, 5, 0), NxVec3(0.1f, 0.1f, 0.1f), 125);
    NxPulleyJointDesc d;
    d.actor[0] = b0;
    d.actor[1] = b1;
    d.pulley[0] = NxVec3(-1, 10, 0);
    d.pulley[1] = NxVec3(1, 10, 0);
    d.distance = 10;
    d.flags = NX_PJF_IS_RIGID | NX_PJF_MOTOR_ENABLED;
    d.motor = NxMotorDesc(0.5f, 2, NX_FALSE);
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    w.step(6);  // 0.1 s
    EXPECT_NEAR(b0->getLinearVelocity().y, -0.2f, 0.02f * 0.2f);
    EXPECT_NEAR(b1->getLinearVelocity().y, 0.2f, 0.02f * 0.2f);
    w.run(1);
    EXPECT_NEAR(b0->getLinearVelocity().y, -0.5f, 0.01f * 0.5f);
    EXPECT_NEAR(b1->getLinearVelocity().y, 0.5f, 0.01f * 0.5f);
}

}  // namespace

// A rigid pulley built 0.3 m longer than its ropes pushes its bodies apart
// until they hang at its length, taking the error back at 1 m/s. The push
// meets the bodies' contacts like any other force: a box resting on the
// ground stays on it (a resting box overlaps the ground by well under a
// millimetre). With box 2 hanging, box 2 is lowered until the rope is at
// its length (moved by the joint's position pass as well, unseen by the
// contacts, box 1 went 2 cm into the ground); with both on the ground the
// rope stays off its length (the row's correction, given the last word
// over the contacts, drove both boxes 15 cm into the ground).
TEST(Pulley, BuiltOffItsLengthComesToItWithoutPushingIntoTheGround) {
    struct Case {
        const char* name;
        float height2;  // m: box 2's centre (0.1: resting on the ground)
        float error;    // m: the rope's error after 1 s
    };
    const float half = 0.1f, off = 0.3f;  // m
    for (const Case& c : {Case{"box 2 hanging", 2, 0}, Case{"both boxes on the ground", half, -off}}) {
        SCOPED_TRACE(c.name);
        TestWorld w{ForJoints()};
        w.groundPlane();
        NxActor* b1 = w.box(NxVec3(-1, half, 0), NxVec3(half, half, half), 1000);
        NxActor* b2 = w.box(NxVec3(1, c.height2, 0), NxVec3(half, half, half), 1000);
        NxPulleyJointDesc d;
        d.actor[0] = b1;
        d.actor[1] = b2;
        d.pulley[0] = NxVec3(-1, 6, 0);
        d.pulley[1] = NxVec3(1, 6, 0);
        d.distance = (6 - half) + (6 - c.height2) + off;
        d.flags = NX_PJF_IS_RIGID;
        ASSERT_NE(w.scene->createJoint(d), nullptr);

        float deepest = 0;  // m: how far either box went into the ground
        for (int f = 0; f < 60; ++f) {
            w.step();
            for (NxActor* b : {b1, b2}) deepest = std::max(deepest, half - b->getGlobalPosition().y);
        }
        EXPECT_LT(deepest, 1e-3f);
        // 0.3 m at 1 m/s is taken back within 0.3 s; after 1 s the rope is
        // within the 1 mm the Atwood machines hold it to.
        const float error =
            b1->getGlobalPosition().distance(d.pulley[0]) + b2->getGlobalPosition().distance(d.pulley[1]) - d.distance;
        EXPECT_NEAR(error, c.error, 1e-3f);
    }
}
