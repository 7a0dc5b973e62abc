// Joint descriptors: defaults, the global anchor and axis helpers, and the
// descriptors createJoint refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "JointProbes.h"

namespace {

// A quiet NaN put into one coordinate; the refusal cases and the pulley check use it to show that
// a single non-finite component is enough for the descriptor to be refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares component by component, so a failure names the coordinate that is off; a tolerance of 0
// demands exact equality.
void ExpectNear(const NxVec3& a, const NxVec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Pins the values a freshly built descriptor carries, which a factory that sets only some fields
// inherits for the rest: for example, maxForce is NX_MAX_REAL while the motor's maxForce is 0.
TEST(JointDescriptor, DefaultsOfEveryKind) {
    NxRevoluteJointDesc rev;
    EXPECT_EQ(rev.getType(), NX_JOINT_REVOLUTE);
    EXPECT_EQ(rev.actor[0], nullptr);
    EXPECT_EQ(rev.actor[1], nullptr);
    // The default axis (z) and normal (x) are perpendicular, as a joint frame built from them
    // needs.
    EXPECT_EQ(rev.localAxis[0], NxVec3(0, 0, 1));
    EXPECT_EQ(rev.localNormal[1], NxVec3(1, 0, 0));
    EXPECT_EQ(rev.localAnchor[0], NxVec3(0, 0, 0));
    // Only visualization is on by default, so the two jointed bodies do not collide unless a
    // factory adds NX_JF_COLLISION_ENABLED.
    EXPECT_EQ(rev.jointFlags, NxU32(NX_JF_VISUALIZATION));
    EXPECT_EQ(rev.maxForce, NX_MAX_REAL);
    EXPECT_EQ(rev.flags, 0u);
    EXPECT_EQ(rev.limit.low.restitution, 0);
    EXPECT_EQ(rev.limit.high.hardness, 1);
    EXPECT_EQ(rev.spring.targetValue, 0);
    EXPECT_EQ(rev.motor.maxForce, 0);
    EXPECT_EQ(rev.motor.freeSpin, NX_FALSE);
    EXPECT_EQ(rev.projectionMode, NX_JPM_NONE);

    NxSphericalJointDesc sph;
    EXPECT_EQ(sph.getType(), NX_JOINT_SPHERICAL);
    EXPECT_EQ(sph.flags, 0u);
    EXPECT_EQ(sph.projectionMode, NX_JPM_NONE);
    EXPECT_EQ(sph.swingLimit.hardness, 1);

    NxPulleyJointDesc pul;
    EXPECT_EQ(pul.getType(), NX_JOINT_PULLEY);
    EXPECT_EQ(pul.flags, 0u);
    EXPECT_EQ(pul.stiffness, 1);
    EXPECT_EQ(pul.ratio, 1);

    // The remaining five kinds are checked only for their type tag.
    EXPECT_EQ(NxFixedJointDesc().getType(), NX_JOINT_FIXED);
    EXPECT_EQ(NxPrismaticJointDesc().getType(), NX_JOINT_PRISMATIC);
    EXPECT_EQ(NxCylindricalJointDesc().getType(), NX_JOINT_CYLINDRICAL);
    EXPECT_EQ(NxPointOnLineJointDesc().getType(), NX_JOINT_POINT_ON_LINE);
    EXPECT_EQ(NxPointInPlaneJointDesc().getType(), NX_JOINT_POINT_IN_PLANE);
}

// A turned, shifted actor: its frame is not the world's, so the helpers
// must really transform.
TEST(JointDescriptor, GlobalAnchorAndAxisGoIntoEachActorsFrame) {
    TestWorld w{ForJoints()};
    NxActor* a = w.box(NxVec3(1, 2, 3), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxMat34 pose = a->getGlobalPose();
    // NxQuat takes degrees here: a quarter turn about y. The box keeps its centre at (1, 2, 3).
    pose.M = NxMat33(NxQuat(90, NxVec3(0, 1, 0)));  // local X -> world -Z
    a->setGlobalPose(pose);

    NxRevoluteJointDesc d;
    d.actor[0] = a;  // actor[1] stays null: the world
    d.setGlobalAnchor(NxVec3(1, 2, 5));
    // The axis is given with length 2 so the check on side 1 also shows the helper normalises it.
    d.setGlobalAxis(NxVec3(0, 0, 2));

    ExpectNear(d.localAnchor[0], NxVec3(-2, 0, 0), 1e-5f);  // 2 m along world +Z = local -X
    // With actor[1] null, the world side keeps the anchor in world coordinates unchanged, so no
    // tolerance is allowed.
    ExpectNear(d.localAnchor[1], NxVec3(1, 2, 5), 0);
    // World +Z is local -X, because the turn takes local X to world -Z.
    ExpectNear(d.localAxis[0], NxVec3(-1, 0, 0), 1e-6f);
    ExpectNear(d.localAxis[1], NxVec3(0, 0, 1), 1e-6f);  // normalised
    // One world normal, perpendicular to the axis, seen from both frames.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(d.localNormal[i].magnitude(), 1, 1e-6f);
        EXPECT_NEAR(d.localNormal[i].dot(d.localAxis[i]), 0, 1e-6f);
    }
    // Side 1 is the world, so its normal is already a world direction; carrying side 0's normal
    // out of the box's frame must give that same direction.
    ExpectNear(WorldDirection(a, d.localNormal[0]), d.localNormal[1], 1e-6f);
    EXPECT_TRUE(d.isValid());
}

// what names the case and becomes its test name. spoil edits a descriptor that was accepted, and
// it gets a second dynamic box and a density-0 box so that cases can join them wrongly.
struct Refusal {
    const char* what;
    std::function<void(NxRevoluteJointDesc&, NxActor* dynamic, NxActor* other, NxActor* fixed)> spoil;
};

class RefusedDescriptor : public ::testing::TestWithParam<Refusal> {};

// The unspoilt descriptor is created first, so the later null can only come from the spoil. That
// first joint makes the count 1, the baseline the refusal must leave unchanged.
TEST_P(RefusedDescriptor, GivesNullAndLeavesTheSceneAlone) {
    TestWorld w{ForJoints()};
    NxActor* dynamic = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxActor* other = w.box(NxVec3(2, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxActor* fixed = w.box(NxVec3(0, 3, 0), NxVec3(0.5f, 0.5f, 0.5f), 0);
    NxRevoluteJointDesc d;
    d.actor[0] = other;
    d.actor[1] = dynamic;
    d.setGlobalAnchor(NxVec3(1, 0, 0));
    d.setGlobalAxis(NxVec3(0, 0, 1));
    ASSERT_NE(w.scene->createJoint(d), nullptr) << "the unspoilt descriptor is accepted";
    GetParam().spoil(d, dynamic, other, fixed);
    EXPECT_FALSE(d.isValid());
    EXPECT_EQ(w.scene->createJoint(d), nullptr);
    EXPECT_EQ(w.scene->getNbJoints(), 1u);
    w.step(10);  // and nothing half-made is left to trip the simulation
}

// Each case runs on its own fresh world, with its name taken from Refusal::what.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDescriptor,
    ::testing::Values(Refusal{"both null", [](auto& d, auto, auto, auto) { d.actor[0] = d.actor[1] = nullptr; }},
                      Refusal{"static and null",
                              [](auto& d, auto, auto, auto f) {
                                  // Neither side is a dynamic body: a density-0 box against the
                                  // world.
                                  d.actor[0] = f;
                                  d.actor[1] = nullptr;
                              }},
                      Refusal{"same actor twice", [](auto& d, auto dyn, auto, auto) { d.actor[0] = d.actor[1] = dyn; }},
                      Refusal{"zero axis", [](auto& d, auto, auto, auto) { d.setGlobalAxis(NxVec3(0, 0, 0)); }},
                      Refusal{"NaN axis", [](auto& d, auto, auto, auto) { d.localAxis[1].y = kNaN; }},
                      Refusal{"NaN anchor", [](auto& d, auto, auto, auto) { d.setGlobalAnchor(NxVec3(kNaN, 0, 0)); }},
                      Refusal{"zero normal", [](auto& d, auto, auto, auto) { d.localNormal[0].zero(); }},
                      Refusal{"limit low above high",
                              [](auto& d, auto, auto, auto) {
                                  // The limit is switched on and its range inverted: low 0.5 rad
                                  // lies above high -0.5 rad.
                                  d.flags |= NX_RJF_LIMIT_ENABLED;
                                  d.limit.low.value = 0.5f;
                                  d.limit.high.value = -0.5f;
                              }},
                      Refusal{"restitution above 1",
                              [](auto& d, auto, auto, auto) { d.limit.high.restitution = 1.5f; }},
                      Refusal{"negative spring", [](auto& d, auto, auto, auto) { d.spring.spring = -1; }},
                      Refusal{"NaN motor target", [](auto& d, auto, auto, auto) { d.motor.velTarget = kNaN; }},
                      Refusal{"negative motor strength", [](auto& d, auto, auto, auto) { d.motor.maxForce = -1; }}),
    [](const auto& info) {
        // gtest test names take only letters, digits and underscores, so "limit low above high"
        // becomes "limit_low_above_high".
        std::string s = info.param.what;
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return s;
    });

// Each spoiled field is put back before the next is spoiled, so each false comes from one field
// alone: ratio 0, stiffness 2 (above 1), then a NaN pulley point.
TEST(JointDescriptor, PulleyAndSphericalOwnChecks) {
    TestWorld w{ForJoints()};
    NxActor* a = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxActor* b = w.box(NxVec3(2, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);

    NxPulleyJointDesc p;
    p.actor[0] = a;
    p.actor[1] = b;
    p.distance = 3;
    EXPECT_TRUE(p.isValid());
    p.ratio = 0;
    EXPECT_FALSE(p.isValid());
    p.ratio = 1;
    p.stiffness = 2;
    EXPECT_FALSE(p.isValid());
    p.stiffness = 1;
    p.pulley[1].z = kNaN;
    EXPECT_FALSE(p.isValid());
    // createJoint is tried with the NaN pulley point still set.
    EXPECT_EQ(w.scene->createJoint(p), nullptr);

    NxSphericalJointDesc s;
    s.actor[0] = a;
    s.actor[1] = b;
    EXPECT_TRUE(s.isValid());
    // The flags are assigned, not or-ed, so only the swing limit is on.
    s.flags = NX_SJF_SWING_LIMIT_ENABLED;
    s.swingLimit.value = 4;  // more than pi
    EXPECT_FALSE(s.isValid());
    s.swingLimit.value = 1;
    // With the swing back at 1 rad, the only fault left is the inverted twist range, low 0.2 above
    // high 0.1.
    s.flags |= NX_SJF_TWIST_LIMIT_ENABLED;
    s.twistLimit.low.value = 0.2f;
    s.twistLimit.high.value = 0.1f;
    EXPECT_FALSE(s.isValid());
}

// Each TestWorld has its own scene; the descriptor joins a box of w with a box of other and is
// offered to w's scene.
TEST(JointDescriptor, ActorOfAnotherSceneIsRefused) {
    TestWorld w{ForJoints()}, other{ForJoints()};
    NxActor* here = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxActor* there = other.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxSphericalJointDesc d;
    d.actor[0] = here;
    d.actor[1] = there;
    EXPECT_EQ(w.scene->createJoint(d), nullptr);
}

// The world is side 0 and the box, at the origin and unturned, is side 1, so its local anchor
// equals the world anchor (0, 1, 0). The axis of length 3 comes back as the unit x.
TEST(JointDescriptor, JointReportsItsDescriptorAndPlace) {
    TestWorld w{ForJoints()};
    NxActor* a = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxRevoluteJointDesc d;
    d.actor[1] = a;
    d.setGlobalAnchor(NxVec3(0, 1, 0));
    d.setGlobalAxis(NxVec3(3, 0, 0));
    d.flags = NX_RJF_SPRING_ENABLED;
    d.spring.spring = 7;
    NxJoint* j = w.scene->createJoint(d);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->getType(), NX_JOINT_REVOLUTE);
    EXPECT_EQ(&j->getScene(), w.scene);
    // a0 starts as a, not null, so the null read back proves getActors wrote it.
    NxActor *a0 = a, *a1 = nullptr;
    j->getActors(&a0, &a1);
    EXPECT_EQ(a0, nullptr);
    EXPECT_EQ(a1, a);
    ExpectNear(j->getGlobalAnchor(), NxVec3(0, 1, 0), 1e-6f);
    ExpectNear(j->getGlobalAxis(), NxVec3(1, 0, 0), 1e-6f);

    NxRevoluteJointDesc back;
    j->saveToDesc(back);
    EXPECT_EQ(back.flags, NxU32(NX_RJF_SPRING_ENABLED));
    EXPECT_EQ(back.spring.spring, 7);
    EXPECT_EQ(back.actor[1], a);
    // A descriptor of another kind gets the common part only.
    NxSphericalJointDesc other;
    j->saveToDesc(other);
    EXPECT_EQ(other.getType(), NX_JOINT_SPHERICAL);
    EXPECT_EQ(other.actor[1], a);
    ExpectNear(other.localAnchor[1], NxVec3(0, 1, 0), 1e-6f);

    // The joint count drops to 0, and the ten steps after it must still run with the released
    // joint gone.
    w.scene->releaseJoint(*j);
    EXPECT_EQ(w.scene->getNbJoints(), 0u);
    w.step(10);
}

}  // namespace

namespace {

// Chain a-b-c of spherical joints anchored midway between neighbours. All three boxes start at one
// height and fall together, so the joints carry no load and a is in free fall for all 35 frames.
TEST(JointLifetime, ReleasingAnActorReleasesItsJointsFirst) {
    TestWorld w{ForJoints()};
    NxActor* a = w.box(NxVec3(0, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    NxActor* b = w.box(NxVec3(1, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    NxActor* c = w.box(NxVec3(2, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    NxSphericalJointDesc d;
    d.actor[0] = a;
    d.actor[1] = b;
    d.setGlobalAnchor(NxVec3(0.5f, 5, 0));
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    // The same descriptor is reused for the b-c link, with its anchor moved to midway between b
    // and c.
    d.actor[0] = b;
    d.actor[1] = c;
    d.setGlobalAnchor(NxVec3(1.5f, 5, 0));
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    w.step(5);
    w.scene->releaseActor(*b);
    // Releasing b removed both joints, the one to a and the one to c.
    EXPECT_EQ(w.scene->getNbJoints(), 0u);
    w.step(30);  // the others fall freely, nothing refers to b any more
    // The expected speed is 35 frames of free fall from rest, with a tolerance of 1 %.
    EXPECT_NEAR(a->getLinearVelocity().y, -kG * 35 * kFrame, 0.01f * kG * 35 * kFrame);
}

}  // namespace
