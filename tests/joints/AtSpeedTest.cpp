// Every joint kind at the default spin cap (100 rad/s): what the joint locks
// holds while the bodies keep their speed.
//
// At 100 rad/s a body turns 0.42 rad in one 1/240 s sub-step, and a
// velocity solve followed by a straight-line move of the centre would carry
// a centre 1.17 m from its anchor r (w h)^2 / 2 = 0.1 m off its circle in
// every sub-step. Without gravity or damping nothing but the joint acts on
// the bodies, and an ideal joint does no work: every anchor stays where the
// joint wants it and the kinetic energy stays what it was. So the checks are
// the joint's own error (5 mm, a twentieth of that one-sub-step drift) and
// the speed (within 2 %, so the energy within 4 %: a joint that took its
// error back through the velocities would brake the body by
// 1 - cos(w h) = 9 % a sub-step).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "JointProbes.h"
#include "physics/JointFactories.h"

namespace {

constexpr float kCap = 100;     // rad/s: the engine's default spin cap
constexpr float kArm = 1.17f;   // m: anchor to the body's centre
constexpr float kHalf = 0.2f;   // m: the 0.4 m cube's half side
constexpr float kHeld = 5e-3f;  // m
constexpr float kSpeedShare = 0.02f;

// The joint's two sides and the anchor and axis in each side's frame.
struct Sides {
    NxActor* a0;  // null: the world
    NxActor* a1;
    NxVec3 local0, local1;
    NxVec3 axis0;  // side 0's axis in its frame

    NxVec3 anchor0() const { return a0 ? WorldPoint(a0, local0) : local0; }
    NxVec3 anchor1() const { return WorldPoint(a1, local1); }
    NxVec3 axis() const { return a0 ? WorldDirection(a0, axis0) : axis0; }
};

// How far the joint's locked anchor directions are off (m).
float Gap(const Sides& s) { return (s.anchor1() - s.anchor0()).magnitude(); }
float OffLine(const Sides& s) {
    const NxVec3 d = s.anchor1() - s.anchor0(), a = s.axis();
    return (d - a * a.dot(d)).magnitude();
}
float OffPlane(const Sides& s) { return std::fabs((s.anchor1() - s.anchor0()).dot(s.axis())); }

enum class Partner {
    Static,  // side 0 a static 0.4 m cube at the anchor; side 1's centre kArm from it along x
    Twin,    // side 0 a like cube: the two centres kArm apart along x, the anchor midway
};

struct AtSpeedCase {
    const char* name;
    NxJointType type;
    Partner partner;
    NxVec3 axis;  // the joint axis (world)
    std::function<float(const Sides&)> error;
    // Whether the spin about z is steady, each body turning at the cap and
    // keeping its energy throughout; otherwise the bodies are flung and
    // tumble, and the joint may only not add energy.
    bool steady;
};

void PrintTo(const AtSpeedCase& c, std::ostream* os) { *os << c.name; }

class JointAtSpeed : public ::testing::TestWithParam<AtSpeedCase> {};

// Kinetic energy (J) of a 0.4 m cube, whose inertia is the same about every
// axis through its centre.
float KineticEnergy(const NxActor* a) {
    const float m = a->getMass(), inertia = m * (2 * kHalf) * (2 * kHalf) / 6;
    return 0.5f * m * a->getLinearVelocity().magnitudeSquared() +
           0.5f * inertia * a->getAngularVelocity().magnitudeSquared();
}

// Every moving cube spins at the cap about z through the anchor: a cube on a
// static partner goes round the anchor, twins go round their common centre,
// the anchor, so that the joint carries each one's m w^2 r (to a static
// partner a fixed, prismatic or point-in-plane joint would let nothing turn).
TEST_P(JointAtSpeed, HoldsItsAnchorAndKeepsTheSpeed) {
    const AtSpeedCase& c = GetParam();
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    const NxVec3 anchor(0, 5, 0), spin(0, 0, kCap);
    const NxVec3 half(kHalf, kHalf, kHalf);
    const bool twins = c.partner == Partner::Twin;
    NxActor* side[2] = {twins ? w.box(anchor - NxVec3(kArm / 2, 0, 0), half, 1000) : w.box(anchor, half, 0),
                        w.box(anchor + NxVec3(twins ? kArm / 2 : kArm, 0, 0), half, 1000)};
    NxActor* const moving[2] = {twins ? side[0] : side[1], twins ? side[1] : nullptr};
    std::unique_ptr<NxJointDesc> d = DescOf(c.type);
    d->actor[0] = side[0];
    d->actor[1] = side[1];
    d->setGlobalAnchor(anchor);
    d->setGlobalAxis(c.axis);
    ASSERT_NE(w.scene->createJoint(*d), nullptr);
    float energy = 0;
    for (NxActor* a : moving) {
        if (!a) continue;
        ASSERT_EQ(a->getMaxAngularVelocity(), kCap) << "the default cap";
        if (!c.steady) a->setMaxAngularVelocity(10 * kCap);
        a->setAngularVelocity(spin);
        a->setLinearVelocity(spin.cross(a->getCMassGlobalPosition() - anchor));
        energy += KineticEnergy(a);
    }

    const Sides s{side[0], side[1], d->localAnchor[0], d->localAnchor[1], d->localAxis[0]};
    float worst = 0, slowest = kCap, least = energy, most = energy;
    for (int f = 0; f < 120; ++f) {  // 2 s: 32 turns
        w.step();
        worst = std::max(worst, c.error(s));
        float now = 0;
        for (NxActor* a : moving) {
            if (!a) continue;
            now += KineticEnergy(a);
            slowest = std::min(slowest, a->getAngularVelocity().magnitude());
        }
        least = std::min(least, now);
        most = std::max(most, now);
    }
    EXPECT_LT(worst, kHeld);
    const float energyShare = 1 - (1 - kSpeedShare) * (1 - kSpeedShare);
    EXPECT_LT(most, (1 + energyShare) * energy);
    if (c.steady) {
        EXPECT_GT(least, (1 - energyShare) * energy);
        EXPECT_GT(slowest, (1 - kSpeedShare) * kCap);
        EXPECT_LT(side[1]->getCMassGlobalPosition().distance(anchor), (twins ? kArm / 2 : kArm) + kHeld)
            << "still going round the anchor";
    }
}

const NxVec3 kZ(0, 0, 1), kX(1, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Kinds, JointAtSpeed,
    ::testing::Values(
        AtSpeedCase{"revolute_on_static_box", NX_JOINT_REVOLUTE, Partner::Static, kZ, Gap, true},
        AtSpeedCase{"spherical_on_static_box", NX_JOINT_SPHERICAL, Partner::Static, kX, Gap, true},
        AtSpeedCase{"cylindrical_on_static_box", NX_JOINT_CYLINDRICAL, Partner::Static, kZ, OffLine, true},
        AtSpeedCase{"point_on_line_on_static_box", NX_JOINT_POINT_ON_LINE, Partner::Static, kZ, OffLine, true},
        AtSpeedCase{"fixed_twins", NX_JOINT_FIXED, Partner::Twin, kZ, Gap, true},
        AtSpeedCase{"revolute_twins", NX_JOINT_REVOLUTE, Partner::Twin, kZ, Gap, true},
        AtSpeedCase{"spherical_twins", NX_JOINT_SPHERICAL, Partner::Twin, kX, Gap, true},
        // Sliding along the spin axis: nothing pushes along it.
        AtSpeedCase{"prismatic_twins", NX_JOINT_PRISMATIC, Partner::Twin, kZ, OffLine, true},
        AtSpeedCase{"cylindrical_twins", NX_JOINT_CYLINDRICAL, Partner::Twin, kZ, OffLine, true},
        AtSpeedCase{"point_on_line_twins", NX_JOINT_POINT_ON_LINE, Partner::Twin, kZ, OffLine, true},
        // The plane's normal is the line between the centres,
        // along which each needs its pull. Sliding in the plane
        // and turning are free, and a body a hair off the line
        // through the centres is flung along the plane (the
        // slide grows as e^(w t)): the pair tumbles within
        // 0.2 s, faster than the cap, which is lifted for it.
        AtSpeedCase{"point_in_plane_twins", NX_JOINT_POINT_IN_PLANE, Partner::Twin, kX, OffPlane, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The factory's motor revolute joint (1000 rad/s, maxForce 500 rad/s^2, free
// spin) under gravity, its 0.4 m cube hanging 1.17 m below a static cube on
// a horizontal axis: the motor takes it to the cap within 0.2 s (gravity
// changes the speed of the centre by at most sqrt(4 g r) / (w r) = 6 % at
// the start and 0.3 % of its energy at the cap), and from 0.5 s on the
// anchor holds and the body turns at the cap.
TEST(JointAtSpeed, FactoryMotorSpinsItsBodyAtTheCapWithoutOpening) {
    TestWorld w{ForJoints()};
    const NxVec3 anchor(0, 5, 0);
    NxActor* hub = w.box(anchor, NxVec3(kHalf, kHalf, kHalf), 0);
    NxActor* body = w.box(anchor - NxVec3(0, kArm, 0), NxVec3(kHalf, kHalf, kHalf), 1000);
    NxJoint* j = CreateMotorRevoluteJoint(hub, body, anchor, NxVec3(0, 0, 1));
    ASSERT_NE(j, nullptr);
    NxRevoluteJointDesc d;
    j->saveToDesc(d);
    w.run(0.5f);
    float worst = 0, slowest = kCap;
    for (int f = 0; f < 120; ++f) {
        w.step();
        worst = std::max(worst, WorldPoint(body, d.localAnchor[1]).distance(anchor));
        slowest = std::min(slowest, body->getAngularVelocity().magnitude());
    }
    EXPECT_LT(worst, kHeld);
    EXPECT_GT(slowest, (1 - kSpeedShare) * kCap);
}

// A rigid pulley whose rope 0 holds a 0.4 m cube going round pulley 0 at
// 100 rad/s on 1.17 m (rope 1 to a kinematic body, so its length stays):
// moving in straight lines the cube would stretch the rope by 0.1 m every
// sub-step. The rope holds to 5 mm and the cube goes round at 100 rad/s
// within 2 % (its centre's speed across the rope over the rope's length).
TEST(JointAtSpeed, PulleyRopeHoldsABodySwingingRoundItsPulley) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    const NxVec3 pulley0(0, 5, 0), pulley1(10, 5, 0);
    NxActor* swung = w.box(pulley0 + NxVec3(kArm, 0, 0), NxVec3(kHalf, kHalf, kHalf), 1000);
    NxActor* held = w.box(pulley1 - NxVec3(0, 3, 0), NxVec3(kHalf, kHalf, kHalf), 1000);
    held->raiseBodyFlag(NX_BF_KINEMATIC);
    NxPulleyJointDesc d;
    d.actor[0] = swung;
    d.actor[1] = held;
    d.pulley[0] = pulley0;
    d.pulley[1] = pulley1;
    d.distance = kArm + 3;
    d.flags = NX_PJF_IS_RIGID;
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    swung->setLinearVelocity(NxVec3(0, 0, kCap).cross(NxVec3(kArm, 0, 0)));
    float worst = 0, slowest = kCap, fastest = 0;
    for (int f = 0; f < 120; ++f) {
        w.step();
        const NxVec3 out = swung->getCMassGlobalPosition() - pulley0;
        const float rope = out.magnitude() + held->getCMassGlobalPosition().distance(pulley1) - d.distance;
        worst = std::max(worst, std::fabs(rope));
        const NxVec3 v = swung->getLinearVelocity(), along = out / out.magnitude();
        const float orbit = (v - along * along.dot(v)).magnitude() / out.magnitude();
        slowest = std::min(slowest, orbit);
        fastest = std::max(fastest, orbit);
    }
    EXPECT_LT(worst, kHeld);
    EXPECT_GT(slowest, (1 - kSpeedShare) * kCap);
    EXPECT_LT(fastest, (1 + kSpeedShare) * kCap);
}

}  // namespace
