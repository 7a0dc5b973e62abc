// What joints do to sleeping and to collision between the bodies they join.
#include <gtest/gtest.h>

#include "JointProbes.h"
#include "physics/JointFactories.h"

namespace {

struct HangingPair {
    TestWorld w{ForJoints()};
    NxActor* a = w.box(NxVec3(0, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    NxActor* b = w.box(NxVec3(1, 5, 0), NxVec3(0.3f, 0.3f, 0.3f), 100);
    NxJoint* joint = CreateSphericalJoint(a, b, NxVec3(0.5f, 5, 0), NxVec3(1, 0, 0));
};

TEST(JointSleep, PairPutToSleepStaysAsleepUntilPushed) {
    HangingPair p;
    ASSERT_NE(p.joint, nullptr);
    p.a->putToSleep();
    p.b->putToSleep();
    p.w.run(3);
    EXPECT_TRUE(p.a->isSleeping());
    EXPECT_TRUE(p.b->isSleeping());
    EXPECT_FLOAT_EQ(p.a->getGlobalPosition().y, 5) << "asleep in mid-air, not falling";

    p.a->addForce(NxVec3(10, 0, 0));
    p.w.step();
    EXPECT_FALSE(p.a->isSleeping());
    EXPECT_FALSE(p.b->isSleeping()) << "woken through the joint";
    EXPECT_LT(p.b->getGlobalPosition().y, 5);
}

TEST(JointSleep, PairPutToSleepWakesWhenTouched) {
    HangingPair p;
    p.a->putToSleep();
    p.b->putToSleep();
    NxActor* ball = p.w.sphere(NxVec3(1, 6.5f, 0), 0.2f, 100);  // falls onto b
    p.w.run(0.25f);
    EXPECT_TRUE(p.a->isSleeping()) << "not touched yet";
    p.w.run(0.5f);
    EXPECT_FALSE(p.b->isSleeping());
    EXPECT_FALSE(p.a->isSleeping()) << "woken through the joint";
    EXPECT_LT(ball->getGlobalPosition().y, 6);
}

TEST(JointSleep, SleepingBodyJoinedToAnAwakeOneWakes) {
    HangingPair p;
    p.b->putToSleep();  // a stays awake and starts to fall
    p.w.step();
    EXPECT_FALSE(p.b->isSleeping());
    EXPECT_LT(p.b->getGlobalPosition().y, 5);
}

// A kinematic partner belongs to no island, so Bullet would not wake its
// sleeping partner when it moves; the joint does, and only when it moves.
TEST(JointSleep, MovingKinematicPartnerWakesAStillOneDoesNot) {
    TestWorld w{ForJoints()};
    NxActor* hub = w.sphere(NxVec3(0, 5, 0), 0.2f, 100);
    hub->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* bob = w.box(NxVec3(0, 4, 0), NxVec3(0.2f, 0.2f, 0.2f), 100);
    ASSERT_NE(CreateRevoluteJoint(hub, bob, NxVec3(0, 5, 0), NxVec3(0, 0, 1)), nullptr);
    bob->putToSleep();
    w.run(1);
    EXPECT_TRUE(bob->isSleeping());

    hub->moveGlobalPosition(NxVec3(0.5f, 5, 0));
    w.run(0.25f);
    EXPECT_FALSE(bob->isSleeping());
    // Dragged along: the bob's end of the joint is at the hub again.
    EXPECT_LT(WorldPoint(bob, NxVec3(0, 1, 0)).distance(NxVec3(0.5f, 5, 0)), 5e-3f);
}

// A still kinematic partner near enough for the two bodies' broad-phase
// boxes to overlap (collision between them off, as for any joint by
// default): it must not keep its sleeping partner awake either.
TEST(JointSleep, AStillKinematicPartnerCloseByLetsItSleep) {
    TestWorld w{ForJoints()};
    NxActor* hub = w.sphere(NxVec3(0, 5, 0), 0.2f, 100);
    hub->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* bob = w.box(NxVec3(0, 4.6f, 0), NxVec3(0.15f, 0.15f, 0.15f), 100);  // 5 cm below the hub
    ASSERT_NE(CreateRevoluteJoint(hub, bob, NxVec3(0, 5, 0), NxVec3(0, 0, 1)), nullptr);
    w.run(2);
    EXPECT_TRUE(bob->isSleeping());
}

struct CollisionCase {
    const char* name;
    bool staticPartner;
    bool enabled;
};

class JointCollision : public ::testing::TestWithParam<CollisionCase> {};

// Two 1 m cubes overlap by 0.2 m along x and are joined by a point-on-line
// joint along x, which leaves them free to part along it. Colliding, the
// contact pushes them apart until they touch (1 m between centres); not
// colliding, nothing moves them. No gravity.
TEST_P(JointCollision, FlagDecidesWhetherTheJoinedBodiesCollide) {
    const CollisionCase& c = GetParam();
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* a = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), c.staticPartner ? 0 : 100);
    NxActor* b = w.box(NxVec3(0.8f, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxPointOnLineJointDesc d;
    d.actor[0] = a;
    d.actor[1] = b;
    d.setGlobalAnchor(NxVec3(0.8f, 0, 0));
    d.setGlobalAxis(NxVec3(1, 0, 0));
    d.jointFlags = c.enabled ? NX_JF_COLLISION_ENABLED : 0;
    ASSERT_NE(w.scene->createJoint(d), nullptr);
    w.run(2);
    const float apart = b->getGlobalPosition().x - a->getGlobalPosition().x;
    if (c.enabled)
        EXPECT_GT(apart, 0.99f);
    else
        EXPECT_NEAR(apart, 0.8f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, JointCollision,
                         ::testing::Values(CollisionCase{"dynamic_partner_colliding", false, true},
                                           CollisionCase{"dynamic_partner_not_colliding", false, false},
                                           CollisionCase{"static_partner_colliding", true, true},
                                           CollisionCase{"static_partner_not_colliding", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JointCollision, ReleasingTheJointLetsThemCollideAgain) {
    TestWorld w{ForJoints(NxVec3(0, 0, 0))};
    NxActor* a = w.box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 0);
    NxActor* b = w.box(NxVec3(0.8f, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxJoint* j = CreatePrismaticJoint(a, b, NxVec3(0.8f, 0, 0), NxVec3(1, 0, 0));
    ASSERT_NE(j, nullptr);
    w.run(0.5f);
    EXPECT_NEAR(b->getGlobalPosition().x, 0.8f, 1e-4f);
    w.scene->releaseJoint(*j);
    b->wakeUp();
    w.run(1);
    EXPECT_GT(b->getGlobalPosition().x, 0.99f);
}

}  // namespace
