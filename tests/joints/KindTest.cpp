// Every joint kind under gravity for 10 s of simulated time: what the joint
// constrains holds, what it leaves free moves freely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "JointProbes.h"

namespace {

const NxVec3 kAnchor(0, 5, 0);

// What a case measures at each frame, given the joint's two sides.
struct Probe {
    NxActor* a0;  // null: the world
    NxActor* a1;
    NxVec3 local0, local1;  // the anchor in each actor's frame
    NxVec3 axis0, axis1;    // the axis in each actor's frame
    NxMat33 start1;         // actor 1's orientation at the start

    NxVec3 anchor0() const { return a0 ? WorldPoint(a0, local0) : local0; }
    NxVec3 anchor1() const { return WorldPoint(a1, local1); }
    NxVec3 axis0World() const { return a0 ? WorldDirection(a0, axis0) : axis0; }
    NxVec3 axis1World() const { return WorldDirection(a1, axis1); }
    // How far actor 1 has turned since the start (rad).
    float turned() const {
        NxMat33 r = a1->getGlobalOrientation() * start1.transpose();
        float c = (r.m[0][0] + r.m[1][1] + r.m[2][2] - 1) / 2;
        return std::acos(std::clamp(c, -1.0f, 1.0f));
    }
};

struct KindCase {
    const char* name;
    NxJointType type;
    bool staticPartner;  // actor[0] a static box at the anchor, else the world
    NxVec3 axis;         // world
    NxVec3 offset;       // actor 1's centre from the anchor
    NxVec3 velocity;     // actor 1's initial linear (m/s)
    NxVec3 spin;         // and angular velocity (rad/s)
    // The worst breach of the constraint seen in any frame, in metres or
    // radians (the case decides which it measures).
    std::function<float(const Probe&)> breach;
    float allowed;
    // Checked once after 10 s: the free motion happened as it should.
    std::function<void(const Probe&, float seconds)> freeMotion;
};

float Gap(const Probe& p) { return (p.anchor1() - p.anchor0()).magnitude(); }
float AxisSplit(const Probe& p) { return AngleBetween(p.axis0World(), p.axis1World()); }
// Distance of anchor 1 from the line through anchor 0 along axis 0.
float OffLine(const Probe& p) {
    NxVec3 d = p.anchor1() - p.anchor0(), a = p.axis0World();
    return (d - a * a.dot(d)).magnitude();
}
float OffPlane(const Probe& p) { return std::fabs((p.anchor1() - p.anchor0()).dot(p.axis0World())); }

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class JointKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(JointKind, HoldsItsConstraintAndLeavesTheRestFreeFor10s) {
    const KindCase& c = GetParam();
    TestWorld w{ForJoints()};
    NxActor* partner = c.staticPartner ? w.box(kAnchor, NxVec3(0.1f, 0.1f, 0.1f), 0) : nullptr;
    NxActor* body = w.box(kAnchor + c.offset, NxVec3(0.2f, 0.15f, 0.1f), 500);  // 12 kg
    std::unique_ptr<NxJointDesc> d = DescOf(c.type);
    d->actor[0] = partner;
    d->actor[1] = body;
    d->setGlobalAnchor(kAnchor);
    d->setGlobalAxis(c.axis);
    ASSERT_NE(w.scene->createJoint(*d), nullptr);
    body->setLinearVelocity(c.velocity);
    body->setAngularVelocity(c.spin);

    Probe p{partner,
            body,
            d->localAnchor[0],
            d->localAnchor[1],
            d->localAxis[0],
            d->localAxis[1],
            body->getGlobalOrientation()};
    float worst = 0;
    const int frames = 600;
    for (int f = 0; f < frames; ++f) {
        w.step();
        worst = std::max(worst, c.breach(p));
    }
    EXPECT_LT(worst, c.allowed);
    c.freeMotion(p, frames * kFrame);
}

// Tolerances. A point going round at speed v on radius r leaves its circle
// by (v h)^2 / (2 r) each sub-step when it moves along straight lines (0.3 mm
// for 6 m/s on 1 m); the joint's rows aim at the end of the sub-step and its
// position stage takes back what is left. 5 mm (or 5 mrad) holds every case
// here with room; a joint that let go would be off
// by centimetres within a second. The free motions are checked against
// momentum and spin that nothing but the joint could change: 1 % covers the
// integrator's drift over 10 s.
constexpr float kHeld = 5e-3f;

void Still(const Probe&, float) {}

// A body released at rest swinging about a fixed horizontal axis through
// the anchor: its kinetic energy (1/2) I w^2, with I about the axis through
// the anchor, equals what it lost in height, m g (-y). A joint that braked
// or pushed would break the balance. Semi-implicit Euler keeps a nearby
// energy whose difference from the true one swings by about w h (3 rad/s
// over 1/240 s: 1.3 %); the allowance is 3 % of m g r, the whole height the
// body can fall.
std::function<void(const Probe&, float)> KeepsEnergy(NxVec3 axis, float ownInertia, float arm) {
    return [=](const Probe& p, float) {
        const NxVec3 c = p.a1->getCMassGlobalPosition() - kAnchor;
        EXPECT_NEAR(c.magnitude(), arm, kHeld);
        const float m = p.a1->getMass();
        const float w = p.a1->getAngularVelocity().dot(axis);
        const float kinetic = 0.5f * (ownInertia + m * arm * arm) * w * w;
        EXPECT_NEAR(kinetic, m * kG * -c.y, 0.03f * m * kG * arm);
        EXPECT_GT(kinetic, 0.01f * m * kG * arm) << "it swings";
    };
}

const KindCase kCases[] = {
    {"fixed_to_static_box", NX_JOINT_FIXED, true, NxVec3(0, 0, 1), NxVec3(0.6f, -0.2f, 0), NxVec3(0, 0, 0),
     NxVec3(0, 0, 0), [](const Probe& p) { return std::max(Gap(p), p.turned()); }, kHeld, Still},
    {"revolute_swings_about_its_axis", NX_JOINT_REVOLUTE, false, NxVec3(0, 0, 1), NxVec3(1, 0, 0), NxVec3(0, 0, 0),
     NxVec3(0, 0, 0), [](const Probe& p) { return std::max(Gap(p), AxisSplit(p)); }, kHeld,
     // The 12 kg box of 0.4 x 0.3 (x, y) has I = m (0.4^2 + 0.3^2) / 12 = 0.25 about z.
     KeepsEnergy(NxVec3(0, 0, 1), 0.25f, 1)},
    {"revolute_on_static_box", NX_JOINT_REVOLUTE, true, NxVec3(1, 0, 0), NxVec3(0, 0, 0.8f), NxVec3(0, 0, 0),
     NxVec3(0, 0, 0), [](const Probe& p) { return std::max(Gap(p), AxisSplit(p)); }, kHeld,
     // About x: I = m (0.3^2 + 0.2^2) / 12 = 0.13.
     KeepsEnergy(NxVec3(1, 0, 0), 0.13f, 0.8f)},
    {"spherical_swings_and_twists", NX_JOINT_SPHERICAL, false, NxVec3(1, 0, 0), NxVec3(1, 0, 0), NxVec3(0, 0, 1.5f),
     NxVec3(4, 0, 0), [](const Probe& p) { return Gap(p); }, kHeld,
     [](const Probe& p, float) {
         NxVec3 arm = p.a1->getCMassGlobalPosition() - kAnchor;
         EXPECT_NEAR(arm.magnitude(), 1, kHeld);
         // The twist about the arm is not resisted: the spin about the arm
         // keeps a large part of its 4 rad/s (only the swing exchanges some).
         EXPECT_GT(std::fabs(p.a1->getAngularVelocity().dot(arm / arm.magnitude())), 1.0f);
     }},
    {"prismatic_slides_without_turning", NX_JOINT_PRISMATIC, false, NxVec3(1, 0, 0), NxVec3(0, 0, 0), NxVec3(1, 0, 0),
     NxVec3(0, 0, 2), [](const Probe& p) { return std::max(OffLine(p), p.turned()); }, kHeld,
     [](const Probe& p, float t) {
         EXPECT_NEAR(p.a1->getGlobalPosition().x, 1.0f * t, 0.01f * t);
         EXPECT_NEAR(p.a1->getLinearVelocity().x, 1.0f, 0.01f);
     }},
    {"prismatic_on_static_box_tilted", NX_JOINT_PRISMATIC, true, NxVec3(0, 0, 1), NxVec3(0, 0, 0), NxVec3(0, 0, -0.5f),
     NxVec3(1, 1, 0), [](const Probe& p) { return std::max(OffLine(p), p.turned()); }, kHeld,
     [](const Probe& p, float t) { EXPECT_NEAR(p.a1->getGlobalPosition().z, -0.5f * t, 0.005f * t); }},
    {"cylindrical_slides_and_turns", NX_JOINT_CYLINDRICAL, false, NxVec3(1, 0, 0), NxVec3(0, 0, 0), NxVec3(1, 0, 0),
     NxVec3(2, 0, 1), [](const Probe& p) { return std::max(OffLine(p), AxisSplit(p)); }, kHeld,
     [](const Probe& p, float t) {
         EXPECT_NEAR(p.a1->getGlobalPosition().x, 1.0f * t, 0.01f * t);
         // The spin about the axis is free and nothing else turns it: its
         // axis is a principal axis, so it keeps its 2 rad/s.
         EXPECT_NEAR(p.a1->getAngularVelocity().x, 2.0f, 0.02f);
         EXPECT_GT(p.turned(), 0.1f);
     }},
    {"point_on_line_slides_and_turns", NX_JOINT_POINT_ON_LINE, false, NxVec3(1, 0, 0), NxVec3(0, -0.5f, 0),
     NxVec3(1, 0, 0), NxVec3(0, 3, 0), [](const Probe& p) { return OffLine(p); }, kHeld,
     [](const Probe& p, float t) {
         // The line pushes only across itself: the centre's speed along it
         // stays 1 m/s; the spin about the vertical through the anchor and
         // the centre meets no torque.
         EXPECT_NEAR(p.a1->getCMassGlobalPosition().x, 1.0f * t, 0.01f * t);
         EXPECT_NEAR(p.a1->getAngularVelocity().y, 3.0f, 0.03f);
     }},
    {"point_in_plane_slides_and_turns", NX_JOINT_POINT_IN_PLANE, false, NxVec3(0, 1, 0), NxVec3(0, -0.5f, 0),
     NxVec3(1, 0, 0.5f), NxVec3(0, 3, 0), [](const Probe& p) { return OffPlane(p); }, kHeld,
     [](const Probe& p, float t) {
         NxVec3 c = p.a1->getCMassGlobalPosition();
         EXPECT_NEAR(c.x, 1.0f * t, 0.01f * t);
         EXPECT_NEAR(c.z, 0.5f * t, 0.005f * t);
         EXPECT_NEAR(p.a1->getAngularVelocity().y, 3.0f, 0.03f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, JointKind, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The joint frames are kept in each body's centre-of-mass frame: an actor
// whose centre of mass is off its origin and whose frame is turned must
// still hold the anchor where it was given.
TEST(JointFrames, ActorWithOffsetCentreOfMassKeepsItsAnchor) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxBoxShapeDesc big, small;
    big.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    big.localPose.t = NxVec3(1, 0, 0);
    small.dimensions = NxVec3(0.1f, 0.1f, 0.1f);
    small.localPose.t = NxVec3(-1, 0, 0);
    NxBodyDesc bd;
    bd.angularDamping = 0;
    NxActorDesc ad;
    ad.shapes.pushBack(&big);
    ad.shapes.pushBack(&small);
    ad.body = &bd;
    ad.density = 100;
    ad.globalPose.t = NxVec3(0, 2, 0);
    ad.globalPose.M = NxMat33(NxQuat(30, NxVec3(0, 0, 1)));
    NxActor* odd = w.scene->createActor(ad);
    ASSERT_NE(odd, nullptr);
    ASSERT_GT(odd->getCMassGlobalPosition().distance(odd->getGlobalPosition()), 0.5f);
    NxActor* plain = w.box(NxVec3(0, 4, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);

    NxRevoluteJointDesc d;
    d.actor[0] = odd;
    d.actor[1] = plain;
    const NxVec3 anchor(-1, 3, 0);  // near the small box, far from the centre of mass
    d.setGlobalAnchor(anchor);
    d.setGlobalAxis(NxVec3(0, 1, 1));
    NxJoint* j = w.scene->createJoint(d);
    ASSERT_NE(j, nullptr);
    EXPECT_LT(j->getGlobalAnchor().distance(anchor), 1e-5f);
    plain->setAngularVelocity(NxVec3(1, 2, 0));
    odd->setLinearVelocity(NxVec3(0, 0, 1));

    float worst = 0;
    for (int f = 0; f < 300; ++f) {
        w.step();
        worst = std::max(worst, WorldPoint(odd, d.localAnchor[0]).distance(WorldPoint(plain, d.localAnchor[1])));
        worst =
            std::max(worst, AngleBetween(WorldDirection(odd, d.localAxis[0]), WorldDirection(plain, d.localAxis[1])));
    }
    EXPECT_LT(worst, kHeld);
}

}  // namespace

namespace {

// A chain of ten spherical links of 0.2 kg with 10 kg hanging from its end,
// started level: it swings for 10 s under a load 50 times a link's weight.
// The load passes the bottom at up to sqrt(2 g 10.4) = 14 m/s, where a
// joint's gap settles near (v h)^2 / (0.4 r) = 1.8 cm on the 0.5 m links;
// 3 cm allows for what the solver leaves of such a mass ratio. A joint that
// let go, or a chain that gained energy, would be off by metres.
TEST(JointChain, HeavyEndChainSwingsWithoutDriftOrExplosion) {
    TestWorld w{ForJoints()};
    std::vector<NxActor*> links;
    std::vector<NxVec3> anchors;
    NxActor* last = nullptr;
    for (int i = 0; i < 10; ++i) {
        const NxVec3 anchor(0.5f * float(i), 20, 0);
        NxActor* link = w.box(anchor + NxVec3(0.25f, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 50);
        NxSphericalJointDesc d;
        d.actor[0] = last;
        d.actor[1] = link;
        d.setGlobalAnchor(anchor);
        ASSERT_NE(w.scene->createJoint(d), nullptr);
        links.push_back(link);
        anchors.push_back(anchor);
        last = link;
    }
    NxActor* load = w.box(NxVec3(5.2f, 20, 0), NxVec3(0.2f, 0.2f, 0.2f), 10 / 0.064f);
    NxSphericalJointDesc d;
    d.actor[0] = last;
    d.actor[1] = load;
    d.setGlobalAnchor(NxVec3(5, 20, 0));
    ASSERT_NE(w.scene->createJoint(d), nullptr);

    // Each link's two ends in its own frame: -0.25 and +0.25 along x.
    float worst = 0;
    for (int f = 0; f < 600; ++f) {
        w.step();
        worst = std::max(worst, WorldPoint(links[0], NxVec3(-0.25f, 0, 0)).distance(NxVec3(0, 20, 0)));
        for (size_t i = 1; i < links.size(); ++i)
            worst = std::max(
                worst,
                WorldPoint(links[i - 1], NxVec3(0.25f, 0, 0)).distance(WorldPoint(links[i], NxVec3(-0.25f, 0, 0))));
        worst = std::max(worst,
                         WorldPoint(links.back(), NxVec3(0.25f, 0, 0)).distance(WorldPoint(load, NxVec3(-0.2f, 0, 0))));
    }
    EXPECT_LT(worst, 0.03f);
    EXPECT_LT(load->getLinearVelocity().magnitude(), 30.0f) << "bounded by the fall from 5.2 m: sqrt(2 g 10.4)";
    EXPECT_LT(load->getCMassGlobalPosition().distance(NxVec3(0, 20, 0)), 5.2f + 0.05f);
}

}  // namespace

namespace {

// Revolute projection: pulled 0.5 m off its anchor, the body is put back
// within the frame.
TEST(JointProjection, RevolutePointProjectionPutsAStrayBodyBack) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* body = w.box(kAnchor + NxVec3(1, 0, 0), NxVec3(0.2f, 0.05f, 0.05f), 1000);
    NxRevoluteJointDesc d;
    d.actor[1] = body;
    d.setGlobalAnchor(kAnchor);
    d.setGlobalAxis(NxVec3(0, 0, 1));
    d.projectionMode = NX_JPM_POINT_MINDIST;
    d.projectionDistance = 0.1f;
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    body->setGlobalPosition(kAnchor + NxVec3(1.5f, 0, 0));
    w.step();
    EXPECT_LT(WorldPoint(body, d.localAnchor[1]).distance(kAnchor), 1e-3f);
}

}  // namespace
