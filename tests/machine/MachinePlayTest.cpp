// The machine played with as a user plays with it: a sphere thrown as the
// space bar throws it, and the ball pushed once down the second chute as the
// Up arrow pushes it. Each case runs in a fresh world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "MachineProbes.h"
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

    static int ToppledDominoes() {
        int count = 0;
        for (int n = 0; n < Machine::kDominoCount; ++n) count += TiltOf(ActorAt(Machine::kFirstDomino + n)) > kToppled;
        return count;
    }
};

// As the space bar does: radius 0.45 m, 2 kg, at (-8, 0, 0), pushed with
// (500, 500, 0) N for one frame, that is 4.17 m/s along X and along Y.
TEST_F(MachinePlayedWith, AThrownSphereFliesIntoTheFirstRowOfDominoes) {
    NxActor* sphere = CreateSphereWithMass(NxVec3(-8, 0, 0), 0.45f, 2.0f);
    ASSERT_NE(sphere, nullptr);
    sphere->addForce(NxVec3(500, 500, 0), NX_FORCE, true);
    StepFrames(1);
    const NxVec3 v = sphere->getLinearVelocity();
    EXPECT_NEAR(v.x, 500.0f / 2 / 60, 0.1f);
    EXPECT_GT(v.y, 0);

    NxActor* first = ActorAt(Machine::kRowA);
    int hitFrame = -1, entered = -1;
    NxVec3 previous = sphere->getGlobalPosition();
    for (int frame = 2; frame <= 120 && hitFrame < 0; ++frame) {
        StepFrames(1);
        if (TiltOf(first) > kToppled) hitFrame = frame;
        if (entered < 0) entered = StaticBoxEntered(previous, sphere->getGlobalPosition());
        previous = sphere->getGlobalPosition();
    }
    EXPECT_EQ(entered, -1) << "the sphere passed into a wall";
    ASSERT_GT(hitFrame, 0) << "the first domino still stands; the sphere is at x = " << sphere->getGlobalPosition().x;

    int toppled = 0, lastChange = 0;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        StepFrames(1);
        const int now = ToppledDominoes();
        if (now != toppled) toppled = now, lastChange = frame;
    }
    std::printf("throw: first domino hit at frame %d; %d of 45 dominoes toppled, the last %.2f s after\n", hitFrame,
                toppled, lastChange / 60.0);
    for (int n = 0; n < Machine::kDominoCount; ++n)
        std::printf("%s%d", n ? " " : "  tilts (deg): ", int(TiltOf(ActorAt(Machine::kFirstDomino + n)) * 180 / M_PI));
    std::printf("\n");
    RecordProperty("dominoes_toppled_by_one_throw", toppled);
    // Each domino of row A is 2 m high and 1.2 m from the next, so one that
    // falls reaches its neighbour: the whole row goes.
    for (int n = 0; n < 20; ++n) EXPECT_GT(TiltOf(ActorAt(Machine::kRowA + n)), kToppled) << "row A, domino " << n;
}

// As the Up arrow does: 2000 N along -Z for one frame on the selected ball.
// The ball (0.5 m, 500 kg/m^3: 261.8 kg) drops 3.5 m onto the floor of the
// second chute, tilted 40 degrees, bounces on it (restitution 0.5: it meets
// the floor at about 3.4 m/s along its normal) and slides until friction
// has spun it up; from then on it rolls down. A solid sphere that rolls
// without slipping (friction 0.5 > 2/7 tan 40 = 0.24) gains
// a = 5/7 g sin 40 = 4.50 m/s^2 along the floor, against 2.55 m/s^2 when it
// slides and 6.30 m/s^2 without friction.
TEST_F(MachinePlayedWith, ABallPushedDownTheSecondChuteRollsDownIt) {
    NxActor* ball = gSelectedActor;
    ASSERT_EQ(ball, ActorAt(Machine::kBall));
    NxShape* floor = ActorAt(Machine::kChute[1])->getShapes()[0];
    const NxMat34 floorPose = floor->getGlobalPose();
    const NxVec3 floorHalf = floor->isBox()->getDimensions();
    const NxVec3 downhill = floorPose.M * NxVec3(0, 0, -1);  // the floor's long axis, pointing down

    ball->addForce(NxVec3(0, 0, -2000), NX_FORCE, true);
    // The longest run of frames in which the ball rolls on the floor (its
    // surface speed within 1 % of its speed along the floor): its speed
    // along the floor at the start and the end of that run.
    int runStart = -1, bestStart = -1, bestEnd = -1;
    float runSpeed = 0, bestStartSpeed = 0, bestEndSpeed = 0;
    float widestSwerve = 0;
    int entered = -1;
    NxVec3 previous = ball->getGlobalPosition();
    // Until the ball leaves the chute at its lower end (z = 19 m), at most
    // 30 s: what becomes of it afterwards (it rolls on across the ground,
    // where a paddle may strike it) is not the chute's doing.
    for (int frame = 1; frame <= 30 * 60 && previous.z >= 19.0f; ++frame) {
        StepFrames(1);
        const NxVec3 c = ball->getGlobalPosition();
        if (entered < 0) entered = StaticBoxEntered(previous, c);
        previous = c;
        const float along = ball->getLinearVelocity().dot(downhill);
        const bool onFloor = DistanceToBox(c, floorPose, floorHalf) < 0.5f + 0.01f;
        const bool rolling = std::fabs(ball->getAngularVelocity().magnitude() * 0.5f - along) < 0.01f * along;
        if (onFloor && rolling && runStart < 0) runStart = frame, runSpeed = along;
        if (onFloor && rolling && frame - runStart > bestEnd - bestStart) {
            bestStart = runStart, bestEnd = frame;
            bestStartSpeed = runSpeed, bestEndSpeed = along;
        }
        if (!onFloor || !rolling) runStart = -1;
        // Within the chute, between its side walls (inner faces 0.8 m from its axis).
        if (c.z > 19.5f && c.z < 26.5f) widestSwerve = std::max(widestSwerve, std::fabs(c.x + 9.5f));
    }
    const NxVec3 end = ball->getGlobalPosition();
    const float seconds = (bestEnd - bestStart) / 60.0f;
    const float acceleration = seconds > 0 ? (bestEndSpeed - bestStartSpeed) / seconds : 0;
    std::printf("pushed ball: rolled %.2f s on the floor of chute 2 at %.2f m/s^2; ends at (%.2f, %.2f, %.2f)%s\n",
                seconds, acceleration, end.x, end.y, end.z, ball->isSleeping() ? ", asleep" : "");
    RecordProperty("ball_end", std::to_string(end.x) + " " + std::to_string(end.y) + " " + std::to_string(end.z));

    // 12 frames or more: the speed gains 0.9 m/s, read to the solver's few mm/s.
    ASSERT_GE(seconds, 0.2f) << "the ball never rolled on the chute's floor";
    EXPECT_NEAR(acceleration, 5.0f / 7 * 9.8f * std::sin(40 * float(M_PI) / 180), 0.05f * 4.5f);
    EXPECT_LT(widestSwerve, 0.8f - 0.5f + 0.01f) << "stays between the chute's walls";
    EXPECT_EQ(entered, -1) << "passed into a wall or a chute";
    EXPECT_LT(end.z, 19.0f) << "leaves the chute at its lower end";
}

// The engine steps in the program's floating-point mode and leaves it as
// it was: the program's own arithmetic between frames keeps subnormals.
TEST_F(MachinePlayedWith, LeavesTheProgramsFloatingPointModeAsItFoundIt) {
    volatile float tiny = 1e-39f;  // subnormal
    StepFrames(2);
    EXPECT_GT(tiny * 0.5f, 0.0f);
    EXPECT_GT(tiny + tiny, tiny);
}

}  // namespace
