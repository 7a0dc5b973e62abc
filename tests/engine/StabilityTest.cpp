// Bodies at rest stay at rest; sleeping and waking; overlaps resolved
// gently; runs repeat bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/TestWorld.h"

namespace {

float Tilt(NxActor* a) {  // angle (rad) between the actor's Y axis and world up
    return std::acos(std::min(1.0f, a->getGlobalOrientation().getColumn(1).y));
}

TEST(Stability, StackOfBoxesStaysPutFor30Seconds) {
    TestWorld w;
    w.scene->getMaterialFromIndex(0)->setRestitution(0.5f);
    std::vector<NxActor*> stack;
    for (int i = 0; i < 8; ++i) stack.push_back(w.box(NxVec3(0, 0.5f + i, 0), NxVec3(0.5f, 0.5f, 0.5f), 100));
    w.step(30 * 60);
    for (int i = 0; i < 8; ++i) {
        NxVec3 p = stack[i]->getGlobalPosition();
        EXPECT_NEAR(p.y, 0.5f + i, 0.01f) << i;
        EXPECT_LT(std::hypot(p.x, p.z), 0.01f) << i;
        EXPECT_TRUE(stack[i]->isSleeping()) << i;
    }
}

TEST(Stability, ThinBoxesOnEndStayStanding) {
    TestWorld w;
    w.scene->getMaterialFromIndex(0)->setRestitution(0.5f);
    std::vector<NxActor*> row;
    // Domino-like: 0.2 x 2 x 1 and 0.2 x 4 x 1, light and heavy.
    for (int i = 0; i < 10; ++i) row.push_back(w.box(NxVec3(1.2f * i, 1, 0), NxVec3(0.1f, 1, 0.5f), 0.2f + 0.1f * i));
    for (int i = 0; i < 10; ++i) row.push_back(w.box(NxVec3(1.2f * i, 2, 8), NxVec3(0.1f, 2, 0.5f), 3.0f + i));
    w.step(30 * 60);
    for (NxActor* a : row) {
        EXPECT_LT(Tilt(a), 0.01f);
        EXPECT_TRUE(a->isSleeping());
    }
    // ... and a push topples one onto the next.
    // A push at the top edge for one frame: 0.5 m/s there.
    row[0]->addForceAtPos(NxVec3(30 * row[0]->getMass(), 0, 0), row[0]->getGlobalPosition() + NxVec3(0, 1, 0));
    w.step(240);
    EXPECT_GT(Tilt(row[0]), 0.5f);
    EXPECT_GT(Tilt(row[1]), 0.5f);
}

// A row of 20 dominoes (0.2 x 2 x 1 m, 1.2 m apart, restitution 0.5: the
// demonstration's row A) pushed at the middle of the first one's top edge
// is symmetric about its vertical plane, so each domino should fall
// straight along the row. Each top edge meets the next domino at about
// 2.8 m/s and bounces; Bullet's own bounces, point by point from 0.2 m/s,
// made them fall up to 6.6 degrees aside.
TEST(Stability, StraightRowOfDominoesFallsStraight) {
    TestWorld w(DemonstrationWorld());
    std::vector<NxActor*> row;
    for (int i = 0; i < 20; ++i) row.push_back(w.box(NxVec3(1.2f * i, 1, 0), NxVec3(0.1f, 1, 0.5f), 1));
    w.run(1);
    // A push at the top edge for one frame: 0.5 m/s there.
    row[0]->addForceAtPos(NxVec3(30 * row[0]->getMass(), 0, 0), row[0]->getGlobalPosition() + NxVec3(0, 1, 0));
    w.run(15);
    for (int i = 0; i < 20; ++i) {
        EXPECT_GT(Tilt(row[i]), 20 * float(M_PI) / 180) << i;
        // The direction in which its long axis now points, from straight along the row.
        const NxVec3 up = row[i]->getGlobalOrientation().getColumn(1);
        EXPECT_LT(std::fabs(std::atan2(up.z, up.x)), 2 * float(M_PI) / 180) << i;
    }
}

TEST(Stability, SleepsAfterRestAndWakesWhenPushedOrTouched) {
    TestWorld w;
    NxActor* box = w.box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    w.step(60);  // still for a second: more than the half second it takes
    EXPECT_TRUE(box->isSleeping());
    box->addForce(NxVec3(5000, 0, 0));  // 50 m/s^2 on 100 kg for a frame, against 4.9 m/s^2 of friction
    EXPECT_FALSE(box->isSleeping());
    w.step(120);
    EXPECT_TRUE(box->isSleeping());
    EXPECT_GT(box->getGlobalPosition().x, 0.01f);
    // A ball falling onto it wakes it.
    NxActor* ball = w.sphere(box->getGlobalPosition() + NxVec3(0, 3, 0), 0.3f, 1000);
    bool woke = false;
    for (int i = 0; i < 60 && !woke; ++i) {
        w.step(1);
        woke = !box->isSleeping();
    }
    EXPECT_TRUE(woke);
    EXPECT_FALSE(ball->isSleeping());
    box->putToSleep();
    EXPECT_TRUE(box->isSleeping());
    box->wakeUp();
    EXPECT_FALSE(box->isSleeping());
}

TEST(Stability, BodyCreatedOverlappingIsPushedOutGently) {
    TestWorld w;
    // Half sunk into the ground, and a plank sunk 1.1 m into a static sphere.
    NxActor* ball = w.sphere(NxVec3(0, 0, 0), 0.5f, 1000);
    w.sphere(NxVec3(10, 0.5f, 0), 1.5f, 0);
    NxActor* plank = w.box(NxVec3(10, 1, 0), NxVec3(1, 0.1f, 4.5f), 10);
    float ballTop = 0, plankTop = 0;
    for (int i = 0; i < 300; ++i) {
        w.step(1);
        ballTop = std::max(ballTop, ball->getGlobalPosition().y);
        plankTop = std::max(plankTop, plank->getGlobalPosition().y);
    }
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.01f);
    EXPECT_LT(ballTop, 0.6f);  // comes out, does not jump
    // The plank ends on the sphere's top (y = 2) and is not thrown in the air.
    EXPECT_LT(plankTop, 2.1f + 1.5f);
    EXPECT_GT(plank->getGlobalPosition().y, 0.5f);
}

std::vector<float> RunScene() {
    TestWorld w;
    w.scene->getMaterialFromIndex(0)->setRestitution(0.5f);
    std::vector<NxActor*> all;
    for (int i = 0; i < 30; ++i) {
        all.push_back(w.box(NxVec3(0.3f * (i % 5), 1 + 1.1f * i, 0.2f * (i % 3)), NxVec3(0.4f, 0.4f, 0.4f), 200));
        all.push_back(w.sphere(NxVec3(-2 + 0.1f * i, 2 + 0.7f * i, 1), 0.3f, 500));
    }
    w.step(300);
    std::vector<float> poses;
    for (NxActor* a : all) {
        NxF32 m[16];
        a->getGlobalPose().getColumnMajor44(m);
        poses.insert(poses.end(), m, m + 16);
    }
    return poses;
}

TEST(Stability, SameSceneSameStepsGiveBitIdenticalPoses) {
    std::vector<float> a = RunScene(), b = RunScene();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
