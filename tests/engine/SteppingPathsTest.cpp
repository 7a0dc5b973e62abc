// The shortcuts the scene's step takes for speed, each against what it must
// not change: the broad phase keeps enlarged boxes (pairs must still be
// found wherever bodies go), awake islands are solved in one group (sleeping
// bodies must stay untouched), pairs of spheres found apart skip their test
// (they must still meet when they touch), bodies with equal principal
// moments skip the gyroscopic step (the others must keep it), and the
// contact solve keeps each point's turn per unit impulse (it must follow
// the body's inertia as the body turns).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/TestWorld.h"

namespace {

NxVec3 WorldAngularMomentum(NxActor* a) {
    const NxMat33 r = a->getGlobalOrientation();
    const NxVec3 w = a->getAngularVelocity();
    // L = R I R^T w, with I the principal inertia in the body frame.
    NxVec3 local(r.getColumn(0).dot(w), r.getColumn(1).dot(w), r.getColumn(2).dot(w));
    const NxVec3 inertia = a->getMassSpaceInertiaTensor();
    local = NxVec3(local.x * inertia.x, local.y * inertia.y, local.z * inertia.z);
    return r.getColumn(0) * local.x + r.getColumn(1) * local.y + r.getColumn(2) * local.z;
}

TEST(BroadPhase, BodyMovedFarAwayCollidesWhereItIsNow) {
    TestWorld w;
    NxActor* block = w.box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    w.step(10);
    // Moved 40 m in one go: far outside any box the broad phase kept for it.
    block->setGlobalPosition(NxVec3(40, 0.5f, 0));
    NxActor* ball = w.sphere(NxVec3(40, 3, 0), 0.5f, 100);
    w.step(120);
    // The ball lands on the block's top (y = 1) and stays there: centre 1.5.
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.5f, 0.02f);
    EXPECT_NEAR(block->getGlobalPosition().x, 40, 0.01f);
}

TEST(BroadPhase, FastBodyFindsEveryBodyOnItsWay) {
    // A ball rolling at 12 m/s (5 cm per sub-step, its box leaving the
    // enlarged one again and again) along a line of spheres resting 2 m
    // apart: each one it reaches must be struck.
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    NxActor* ball = w.sphere(NxVec3(0, 0, 0), 0.25f, 1000);
    NxActor* targets[5];
    for (int i = 0; i < 5; ++i) targets[i] = w.sphere(NxVec3(3.0f + 2.0f * i, 0.3f * (i % 2 ? 1 : -1), 0), 0.25f, 1);
    ball->setLinearVelocity(NxVec3(12, 0, 0));
    w.step(90);
    // Each target, 1/500 of the ball's mass, is knocked off at about twice
    // the ball's speed; untouched it would not move at all.
    for (int i = 0; i < 5; ++i) EXPECT_GT(targets[i]->getLinearVelocity().magnitude(), 5.0f) << i;
}

TEST(BroadPhase, AScenePastThousandsOfBodiesKeepsEveryContact) {
    // The broad phase first holds 4096 bodies and is made again, twice as
    // large, by the body that would be one too many: every pair, with its
    // contacts, must be found again there. Blocks 0.4 m wide stand on the
    // ground 1 m apart; 4000 are made and settle, then 1000 more, and a
    // block is dropped onto the first.
    TestWorld w;
    std::vector<NxActor*> blocks;
    auto addBlocks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int n = int(blocks.size());
            blocks.push_back(w.box(NxVec3(float(n % 80), 0.2f, float(n / 80)), NxVec3(0.2f, 0.2f, 0.2f), 100));
        }
    };
    addBlocks(4000);
    w.step(30);
    addBlocks(1000);
    NxActor* dropped = w.box(NxVec3(0, 0.8f, 0), NxVec3(0.2f, 0.2f, 0.2f), 100);
    w.step(60);
    // Each block on the ground (centre 0.2 m) and the dropped one on the
    // first (0.6 m), within the 1 mm the solver leaves; a lost pair would
    // let a block fall through, by metres in a second.
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_NEAR(blocks[i]->getGlobalPosition().y, 0.2f, 2e-3f) << i;
    EXPECT_NEAR(dropped->getGlobalPosition().y, 0.6f, 2e-3f);
    EXPECT_NEAR(dropped->getGlobalPosition().x, 0.0f, 1e-3f);
}

TEST(NarrowPhase, SpheresFoundApartInOnePairMeetWhenTheyTouch) {
    // Two spheres of 0.5 m rest 4 cm apart, within each other's enlarged
    // box: their pair stands sub-step after sub-step, found apart each time
    // (its test then left out while they stay apart). One drifts onto the
    // other at 0.2 m/s, too slow to bounce, and must meet it at the sub-step
    // they touch: the momentum shared, both at 0.1 m/s, never 1 mm into
    // each other. Then the program moves a third sphere, long apart from the
    // others, 2 cm into the second: the contact must be found and pushed out.
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0), .sleeplessBodies = true});
    NxActor* a = w.sphere(NxVec3(0, 0, 0), 0.5f, 1000);
    NxActor* b = w.sphere(NxVec3(1.04f, 0, 0), 0.5f, 1000);
    NxActor* c = w.sphere(NxVec3(1.04f, 1.05f, 0), 0.5f, 1000);
    for (NxActor* s : {a, b, c}) s->setLinearDamping(0), s->setAngularDamping(0);
    w.step(30);
    a->setLinearVelocity(NxVec3(0.2f, 0, 0));
    for (int frame = 0; frame < 60; ++frame) {
        w.step();
        ASSERT_GT((b->getGlobalPosition() - a->getGlobalPosition()).magnitude(), 1 - 1e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(a->getLinearVelocity().x, 0.1f, 5e-3f);
    EXPECT_NEAR(b->getLinearVelocity().x, 0.1f, 5e-3f);

    c->setGlobalPosition(b->getGlobalPosition() + NxVec3(0, 0.98f, 0));
    w.step(60);
    EXPECT_GT((c->getGlobalPosition() - b->getGlobalPosition()).magnitude(), 1 - 1e-3f);
}

TEST(SolverIslands, SleepingBodiesStayExactlyWhereTheySleep) {
    TestWorld w;
    // Two boxes created 1 cm into the ground and 2 cm into each other, given
    // one frame to find their contacts, then put to sleep still overlapping:
    // the solver would push them apart if it ever saw those contacts again.
    NxActor* a = w.box(NxVec3(0, 0.49f, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    NxActor* b = w.box(NxVec3(0, 1.47f, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    w.step(1);
    ASSERT_LT(a->getGlobalPosition().y, 0.498f);
    a->putToSleep();
    b->putToSleep();
    // Meanwhile an awake pile elsewhere keeps the solver busy.
    for (int i = 0; i < 10; ++i) w.sphere(NxVec3(10, 0.5f + 1.01f * i, 0.01f * i), 0.5f, 100);
    const NxMat34 poseA = a->getGlobalPose(), poseB = b->getGlobalPose();
    w.step(60);
    EXPECT_TRUE(a->isSleeping());
    EXPECT_TRUE(b->isSleeping());
    EXPECT_EQ(a->getGlobalPosition(), poseA.t);
    EXPECT_EQ(b->getGlobalPosition(), poseB.t);
    EXPECT_EQ(a->getGlobalOrientation().getColumn(0), poseA.M.getColumn(0));
    // A ball dropped on the pair wakes both, and they are solved again:
    // pushed out of the ground and of each other to within the 1 mm the
    // solver leaves.
    w.sphere(NxVec3(0, 3, 0), 0.3f, 100);
    w.step(60);
    EXPECT_GT(a->getGlobalPosition().y, 0.4985f);
    EXPECT_GT(b->getGlobalPosition().y - a->getGlobalPosition().y, 0.9985f);
}

TEST(Gyroscopic, SpinOfASphereStaysAndAnUnevenBodyKeepsItsAngularMomentum) {
    // No damping and no gravity: nothing but the integrator acts.
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0), .undampedBodies = true});
    NxActor* ball = w.sphere(NxVec3(0, 0, 0), 0.5f, 1000);
    // A brick with three different moments, spun about a tilted axis: its
    // angular velocity must wander while its angular momentum stays.
    NxActor* brick = w.box(NxVec3(10, 0, 0), NxVec3(0.2f, 0.5f, 1.0f), 1000);
    ball->setMaxAngularVelocity(0);  // no cap
    brick->setMaxAngularVelocity(0);
    const NxVec3 spin(3, 5, 1);
    ball->setAngularVelocity(spin);
    brick->setAngularVelocity(spin);
    const NxVec3 momentum = WorldAngularMomentum(brick);
    w.step(120);
    EXPECT_LT((ball->getAngularVelocity() - spin).magnitude(), 1e-4f * spin.magnitude());
    // Bullet's implicit step loses a little |L| (under 1 % in two seconds);
    // without the gyroscopic term L would turn with the body, by tens of per
    // cent.
    EXPECT_LT((WorldAngularMomentum(brick) - momentum).magnitude(), 0.05f * momentum.magnitude());
    EXPECT_GT((brick->getAngularVelocity() - spin).magnitude(), 0.1f * spin.magnitude());
}

TEST(Gyroscopic, TwoSpinningBricksThatCollideKeepTheirMomentum) {
    // No gravity, no damping, no friction: the only forces are the contact's
    // pushes along its normal, equal and opposite at one point, so the two
    // bricks' momentum and their angular momentum about any fixed point
    // stay. Made 5 cm into each other and spun fast about tilted axes, they
    // push apart over several sub-steps while each turns by about 5 degrees
    // in one: a solve that applied its pushes through the inertia of a
    // brick as it lay at the sub-step's start, rather than as it lies when
    // the push comes, changes L by about 1 %.
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0), .undampedBodies = true});
    NxMaterial* m = w.scene->getMaterialFromIndex(0);
    m->setStaticFriction(0);
    m->setDynamicFriction(0);
    m->setRestitution(0);
    NxActor* a = w.box(NxVec3(0, 0, 0), NxVec3(0.1f, 0.4f, 0.8f), 1000);
    NxActor* b = w.box(NxVec3(0.15f, 0.3f, 0.2f), NxVec3(0.1f, 0.4f, 0.8f), 1000);
    for (NxActor* x : {a, b}) x->setMaxAngularVelocity(0);  // no cap
    a->setAngularVelocity(NxVec3(3, 20, 2));
    b->setAngularVelocity(NxVec3(-4, -15, 6));
    const auto momentum = [&] { return a->getLinearVelocity() * a->getMass() + b->getLinearVelocity() * b->getMass(); };
    const auto angularMomentum = [&] {  // about the origin
        NxVec3 l(0, 0, 0);
        for (NxActor* x : {a, b})
            l += WorldAngularMomentum(x) + x->getCMassGlobalPosition().cross(x->getLinearVelocity() * x->getMass());
        return l;
    };
    const NxVec3 l0 = angularMomentum();
    w.step(30);
    // They met and parted: each now moves.
    ASSERT_GT(a->getLinearVelocity().magnitude(), 0.5f);
    ASSERT_GT((a->getGlobalPosition() - b->getGlobalPosition()).magnitude(), 1.0f);
    // Each push meets the bricks where they were at the sub-step's start (a
    // point moves a few cm over one), which leaves about 0.1 %.
    EXPECT_LT(momentum().magnitude(), 1e-3f * a->getMass() * a->getLinearVelocity().magnitude());
    EXPECT_LT((angularMomentum() - l0).magnitude(), 4e-3f * l0.magnitude());
}

}  // namespace
