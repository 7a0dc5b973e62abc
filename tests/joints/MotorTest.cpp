// The revolute motor: its strength (maxForce as the largest angular
// acceleration it gives, through the inertia about the joint axis), free
// spin, staying awake, and the machine's paddle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "JointProbes.h"
#include "physics/JointFactories.h"

namespace {

NxJoint* Motor(TestWorld& w, NxActor* hub, NxActor* body, NxVec3 anchor, float target, float strength, bool freeSpin) {
    NxRevoluteJointDesc d;
    d.actor[0] = hub;
    d.actor[1] = body;
    d.setGlobalAnchor(anchor);
    d.setGlobalAxis(NxVec3(0, 0, 1));
    d.flags = NX_RJF_MOTOR_ENABLED;
    d.motor = NxMotorDesc(target, strength, freeSpin ? NX_TRUE : NX_FALSE);
    return w.scene->createJoint(d);
}

class MotorStrength : public ::testing::TestWithParam<float> {};

// A rotor whose centre is `GetParam()` metres from the axis, without
// gravity, driven towards 10 rad/s with maxForce 20: it gains 20 rad/s each
// second whatever its inertia about the axis (own part plus m d^2), so it
// turns at 5 rad/s after 0.25 s and holds 10 rad/s from 0.5 s on.
TEST_P(MotorStrength, AcceleratesAtMaxForceUpToTheTarget) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    const float d = GetParam();
    NxActor* rotor = w.box(NxVec3(d, 0, 0), NxVec3(0.5f, 0.1f, 0.1f), 500);
    ASSERT_NE(Motor(w, nullptr, rotor, NxVec3(0, 0, 0), 10, 20, false), nullptr);
    w.run(0.25f);
    EXPECT_NEAR(rotor->getAngularVelocity().z, 5, 0.02f * 5);
    w.run(0.75f);
    EXPECT_NEAR(rotor->getAngularVelocity().z, 10, 0.01f * 10);
    w.run(2);
    EXPECT_NEAR(rotor->getAngularVelocity().z, 10, 0.01f * 10);
}

INSTANTIATE_TEST_SUITE_P(Arms, MotorStrength, ::testing::Values(0.0f, 1.5f));

// Between two free bodies the motor turns them against each other: two like
// rotors on one axis (reduced inertia I / 2) gain 20 rad/s of relative spin
// per second, each half of it, and their total spin stays zero.
TEST(MotorStrength, TurnsTwoFreeBodiesApartKeepingTheirTotalSpin) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* r0 = w.box(NxVec3(0, 0, -0.3f), NxVec3(0.5f, 0.1f, 0.1f), 500);
    NxActor* r1 = w.box(NxVec3(0, 0, 0.3f), NxVec3(0.5f, 0.1f, 0.1f), 500);
    ASSERT_NE(Motor(w, r0, r1, NxVec3(0, 0, 0), 10, 20, false), nullptr);
    w.run(0.25f);
    EXPECT_NEAR(r1->getAngularVelocity().z - r0->getAngularVelocity().z, 5, 0.02f * 5);
    EXPECT_NEAR(r1->getAngularVelocity().z, 2.5f, 0.02f * 2.5f);
    EXPECT_NEAR(r0->getAngularVelocity().z + r1->getAngularVelocity().z, 0, 1e-3f);
    w.run(0.75f);
    EXPECT_NEAR(r1->getAngularVelocity().z - r0->getAngularVelocity().z, 10, 0.01f * 10);
    EXPECT_LT(r1->getCMassGlobalPosition().distance(NxVec3(0, 0, 0.3f)), 1e-3f) << "nothing drifts";
}

// A motor too weak for its load stalls: a 1 m arm held level by gravity
// needs g / (1 + I_own / m) = 9.76 rad/s^2 (I_own = 0.0083 kg m^2, m = 2 kg):
// 5 cannot lift it, 30 can.
TEST(MotorStrength, WeakMotorCannotLiftWhatAStrongOneCan) {
    for (float strength : {5.0f, 30.0f}) {
        SCOPED_TRACE(strength);
        TestWorld w{ForJoints()};
        NxActor* arm = w.box(NxVec3(1, 5, 0), NxVec3(0.1f, 0.05f, 0.05f), 1000);
        ASSERT_NE(Motor(w, nullptr, arm, NxVec3(0, 5, 0), 1, strength, false), nullptr);
        w.run(1);
        const float rise = arm->getGlobalPosition().y - 5;
        if (strength < 9.76f)
            EXPECT_LT(rise, -0.5f);
        else
            EXPECT_GT(rise, 0.5f);
    }
}

struct SpinCase {
    const char* name;
    float start, target;  // rad/s
    bool freeSpin;
    float after1s;  // rad/s
};

class FreeSpin : public ::testing::TestWithParam<SpinCase> {};

// Strength 20 rad/s^2 on a balanced rotor without damping.
TEST_P(FreeSpin, DrivesTowardsTheTargetAndBrakesOnlyWithoutFreeSpin) {
    const SpinCase& c = GetParam();
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* rotor = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.1f, 0.1f), 500);
    ASSERT_NE(Motor(w, nullptr, rotor, NxVec3(0, 0, 0), c.target, 20, c.freeSpin), nullptr);
    rotor->setAngularVelocity(NxVec3(0, 0, c.start));
    w.run(1);
    EXPECT_NEAR(rotor->getAngularVelocity().z, c.after1s, 0.01f * std::fabs(c.after1s));
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeSpin,
                         ::testing::Values(SpinCase{"free_spin_faster_than_target_keeps_its_speed", 10, 5, true, 10},
                                           SpinCase{"braking_motor_slows_to_target", 10, 5, false, 5},
                                           SpinCase{"free_spin_turns_a_backward_body_round", -5, 5, true, 5},
                                           SpinCase{"free_spin_with_negative_target_keeps_faster_spin", -10, -5, true,
                                                    -10},
                                           SpinCase{"negative_target_reached_from_rest", 0, -5, true, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A target of 0.05 rad/s is below the speed at which a body may sleep; the
// motor keeps its body awake anyway.
TEST(Motor, DrivenBodyNeverFallsAsleep) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* rotor = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.1f, 0.1f), 500);
    ASSERT_NE(Motor(w, nullptr, rotor, NxVec3(0, 0, 0), 0.05f, 20, true), nullptr);
    for (int f = 0; f < 300; ++f) {
        w.step();
        ASSERT_FALSE(rotor->isSleeping()) << "frame " << f;
    }
    EXPECT_NEAR(rotor->getAngularVelocity().z, 0.05f, 1e-3f);
    // Put to sleep by hand, the motor wakes it again.
    rotor->putToSleep();
    w.step();
    EXPECT_FALSE(rotor->isSleeping());
}

// The machine's paddle: a 0.2 x 4 x 5 m board of density 1300 (5200 kg)
// hanging 3 m below its hub, gravity off, no angular damping, spin capped at
// 5 rad/s, on the kinematic hub through CreateMotorRevoluteJoint (1000 rad/s,
// maxForce 500, free spin). Its inertia about the hub axis is
// 5200 (0.2^2 + 4^2) / 12 + 5200 * 3^2 = 53751 kg m^2; maxForce 500 rad/s^2
// makes the motor's torque bound 2.7e7 N m, and the motor never drives past
// the paddle's own cap.
TEST(Motor, MachinePaddleTurnsAtOnceReachesItsCapAndNeverSleeps) {
    TestWorld w{ForJoints()};
    const NxVec3 hubCentre(-1, 5, 4);
    NxActor* hub = w.sphere(hubCentre, 0.5f, 50);
    NxActor* paddle = w.box(NxVec3(-1, 2, 4), NxVec3(0.1f, 2, 2.5f), 1300);
    ASSERT_NEAR(paddle->getMass(), 5200, 1);
    hub->raiseBodyFlag(NX_BF_KINEMATIC);
    paddle->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    paddle->setAngularDamping(0);
    paddle->setMaxAngularVelocity(5);
    ASSERT_NE(CreateMotorRevoluteJoint(hub, paddle, hubCentre, NxVec3(0, 0, -1)), nullptr);

    w.step();
    EXPECT_GT(paddle->getAngularVelocity().magnitude(), 0.1f) << "turns in the first step";
    float reachedAt = -1, fastest = 0, fastestOrbit = 0, worstGap = 0;
    NxVec3 lastCentre = paddle->getCMassGlobalPosition();
    for (int f = 2; f <= 600; ++f) {
        w.step();
        const float spin = paddle->getAngularVelocity().magnitude();
        if (reachedAt < 0 && spin >= 4.5f) reachedAt = f * kFrame;
        fastest = std::max(fastest, spin);
        // How fast the centre goes round the hub, from its path: the spin
        // cap must hold for the motion, not only for the reported spin.
        const NxVec3 centre = paddle->getCMassGlobalPosition();
        fastestOrbit = std::max(fastestOrbit, AngleBetween(lastCentre - hubCentre, centre - hubCentre) / kFrame);
        lastCentre = centre;
        worstGap = std::max(worstGap, (centre - hubCentre).magnitude() - 3);
        ASSERT_FALSE(paddle->isSleeping()) << "frame " << f;
    }
    EXPECT_GE(reachedAt, 0);
    EXPECT_LE(reachedAt, 5.0f);
    EXPECT_LE(fastest, 5.0f + 1e-4f);
    EXPECT_LE(fastestOrbit, 5.0f * 1.01f);
    EXPECT_GT(fastestOrbit, 4.5f);
    // Going round at 15 m/s on 3 m, the centre would leave its circle by
    // (v h)^2 / (2 r) = 0.65 mm per sub-step along straight lines; the joint
    // takes that back within the sub-step.
    EXPECT_LT(std::fabs(worstGap), 5e-3f);
    EXPECT_LT(hub->getGlobalPosition().distance(hubCentre), 1e-6f) << "the hub stays in place";
}

}  // namespace
