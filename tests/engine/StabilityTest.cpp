// Bodies at rest stay at rest; sleeping and waking; overlaps resolved
// gently; runs repeat bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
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

// Piles of 1 m boxes that never sleep: static friction alone holds them.
// Nothing pushes a box sideways, so a box that moves is carried by the
// solver's own small slips. Built touching, they settle for a second; over
// the next minute no box may stray 1 cm from where it settled, where the
// slips of each sub-step, unchecked, walked the tower's top 0.94 m and the
// pyramid 30 mm.
TEST(Stability, TowerAndPyramidStayWithoutSleeping) {
    struct Pile {
        const char* name;
        int layers;
        bool pyramid;  // layer k holds layers - k boxes side by side, 5 cm apart; else one box a layer
    };
    for (Pile pile : {Pile{"tower of 20", 20, false}, Pile{"pyramid of 10 layers", 10, true}}) {
        TestWorld w({.sleeplessBodies = true});
        std::vector<NxActor*> boxes;
        for (int layer = 0; layer < pile.layers; ++layer) {
            const int count = pile.pyramid ? pile.layers - layer : 1;
            for (int i = 0; i < count; ++i) {
                const float x = (i - (count - 1) * 0.5f) * 1.05f;
                boxes.push_back(w.box(NxVec3(x, 0.5f + layer, 0), NxVec3(0.5f, 0.5f, 0.5f), 100));
            }
        }
        w.run(1);
        std::vector<NxVec3> settled;
        for (NxActor* b : boxes) settled.push_back(b->getGlobalPosition());
        float largest = 0;  // m, over every box and every tenth of a second
        for (int tenth = 0; tenth < 600; ++tenth) {
            w.run(0.1f);
            for (size_t i = 0; i < boxes.size(); ++i)
                largest = std::max(largest, boxes[i]->getGlobalPosition().distance(settled[i]));
        }
        for (NxActor* b : boxes) EXPECT_FALSE(b->isSleeping()) << pile.name;
        EXPECT_LT(largest, 0.01f) << pile.name;
    }
}

// A row of 20 dominoes (0.2 x 2 x 1 m, 1.2 m apart, restitution 0.5: the
// demonstration's row A) pushed at the middle of the first one's top edge
// is symmetric about its vertical plane, so each domino should fall
// straight along the row. Its top edge meets the next domino at about
// 2.8 m/s and bounces; Bullet's own bounces, point by point from 0.2 m/s,
// made them fall up to 6.6 degrees aside. Only the solver's order can break
// the symmetry, and it does so a little differently for every push, so the
// row is pushed seven ways. The heading is read as each domino passes 60
// degrees, having met the next one: how it fell. (How the dominoes lie
// once the row has come to rest is not measured: the last one lands flat
// on the ground at about 5 m/s, a flat impact whose spread of impulses over
// the corners rigid bodies leave undetermined, and the pile-up it starts
// at the end turns the last few by anything up to 10 degrees, with any
// solver order.)
TEST(Stability, StraightRowOfDominoesFallsStraight) {
    constexpr int kCount = 20;
    constexpr float kDegree = float(M_PI) / 180;
    float sum = 0;  // of the headings, rad
    int falls = 0;
    for (float push : {20.0f, 25.0f, 30.0f, 35.0f, 40.0f, 45.0f, 50.0f}) {  // N/kg for one frame at the top edge
        SCOPED_TRACE(testing::Message() << "push " << push);
        TestWorld w(DemonstrationWorld());
        std::vector<NxActor*> row;
        for (int i = 0; i < kCount; ++i) row.push_back(w.box(NxVec3(1.2f * i, 1, 0), NxVec3(0.1f, 1, 0.5f), 1));
        w.run(1);
        row[0]->addForceAtPos(NxVec3(push * row[0]->getMass(), 0, 0), row[0]->getGlobalPosition() + NxVec3(0, 1, 0));
        std::vector<float> heading(kCount, -1);  // rad from straight along the row; -1 until it passes 60 degrees
        for (int frame = 0; frame < 15 * 60; ++frame) {
            w.step();
            for (int i = 0; i < kCount; ++i) {
                if (heading[i] >= 0 || Tilt(row[i]) < 60 * kDegree) continue;
                // The direction in which its long axis points.
                const NxVec3 up = row[i]->getGlobalOrientation().getColumn(1);
                heading[i] = std::fabs(std::atan2(up.z, up.x));
            }
        }
        for (int i = 0; i < kCount; ++i) {
            ASSERT_GE(heading[i], 0) << "domino " << i << " did not fall";
            if (i == kCount - 1) continue;  // the last one meets no next domino
            EXPECT_LT(heading[i], 4 * kDegree) << "domino " << i;
            sum += heading[i];
            ++falls;
        }
    }
    EXPECT_LT(sum / float(falls), 1 * kDegree);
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
