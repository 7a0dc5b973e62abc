// The machine played with as a user plays with it: a sphere thrown as the
// space bar throws it, and the ball pushed once down the second chute as the
// Up arrow pushes it. Each case runs in a fresh world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "MachineWorld.h"
#include "physics/ActorFactories.h"
#include "physics/PhysicsGlobals.h"

namespace {

// A domino has toppled once it leans this far: one that falls against its
// neighbour rests at about 30 degrees, one that falls flat at 90.
constexpr float kToppled = 20 * float(M_PI) / 180;

class MachinePlayedWith : public testing::Test {
protected:
    void SetUp() override { StartMachineWorld(); }
    void TearDown() override { StopMachineWorld(); }

    static int ToppledDominoes()
    {
        int count = 0;
        for (int n = 0; n < Machine::kDominoCount; ++n) count += TiltOf(ActorAt(Machine::kFirstDomino + n)) > kToppled;
        return count;
    }
};

// As the space bar does: radius 0.45 m, 2 kg, at (-8, 0, 0), pushed with
// (500, 500, 0) N for one frame, that is 4.17 m/s along X and along Y.
TEST_F(MachinePlayedWith, AThrownSphereFliesIntoTheFirstRowOfDominoes)
{
    NxActor* sphere = CreateSphereWithMass(NxVec3(-8, 0, 0), 0.45f, 2.0f);
    ASSERT_NE(sphere, nullptr);
    sphere->addForce(NxVec3(500, 500, 0), NX_FORCE, true);
    StepFrames(1);
    const NxVec3 v = sphere->getLinearVelocity();
    EXPECT_NEAR(v.x, 500.0f / 2 / 60, 0.1f);
    EXPECT_GT(v.y, 0);

    NxActor* first = ActorAt(Machine::kRowA);
    int hitFrame = -1;
    for (int frame = 2; frame <= 120 && hitFrame < 0; ++frame) {
        StepFrames(1);
        if (TiltOf(first) > kToppled) hitFrame = frame;
    }
    ASSERT_GT(hitFrame, 0) << "the first domino still stands; the sphere is at x = "
                           << sphere->getGlobalPosition().x;

    int toppled = 0, lastChange = 0;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        StepFrames(1);
        const int now = ToppledDominoes();
        if (now != toppled) toppled = now, lastChange = frame;
    }
    std::printf("throw: first domino hit at frame %d; %d of 45 dominoes toppled, the last %.2f s after\n",
                hitFrame, toppled, lastChange / 60.0);
    for (int n = 0; n < Machine::kDominoCount; ++n)
        std::printf("%s%d", n ? " " : "  tilts (deg): ", int(TiltOf(ActorAt(Machine::kFirstDomino + n)) * 180 / M_PI));
    std::printf("\n");
    RecordProperty("dominoes_toppled_by_one_throw", toppled);
    EXPECT_GE(toppled, 1);
}

// As the Up arrow does: 2000 N along -Z for one frame on the selected ball.
TEST_F(MachinePlayedWith, ABallPushedDownTheSecondChuteRollsDownIt)
{
    NxActor* ball = gSelectedActor;
    ASSERT_EQ(ball, ActorAt(Machine::kBall));
    ball->addForce(NxVec3(0, 0, -2000), NX_FORCE, true);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        StepFrames(1);
        if (frame % 30 == 0) {
            const NxVec3 c = ball->getGlobalPosition(), v = ball->getLinearVelocity();
            std::printf("t %5.2f ball (%6.2f %6.2f %6.2f) v (%6.2f %6.2f %6.2f) %s\n", frame / 60.0, c.x, c.y, c.z,
                        v.x, v.y, v.z, ball->isSleeping() ? "asleep" : "");
        }
    }
    const NxVec3 end = ball->getGlobalPosition();
    std::printf("ball ends at (%.2f, %.2f, %.2f)\n", end.x, end.y, end.z);
    EXPECT_LT(end.z, 19.0f);
}

}  // namespace
