// Cost of one frame (simulate 1/60 s in four sub-steps, then fetch) of
// jointed scenes: a hanging chain of 100 spherical joints, and 100 of the
// machine's motor-driven paddles.
#include <benchmark/benchmark.h>

#include "physics/ActorFactories.h"
#include "physics/JointFactories.h"
#include "support/TestWorld.h"

namespace {

void Frames(TestWorld& world, benchmark::State& state) {
    for (auto _ : state) world.step();
}

// 100 links of 0.4 m hanging from the world, started level so that the
// chain swings down and keeps swinging: every joint works all the time.
void BM_SphericalChain100(benchmark::State& state) {
    TestWorld world({.ground = false});  // the factories build into it
    NxActor* last = nullptr;
    for (int i = 0; i < 100; ++i) {
        const float x = 0.4f * float(i);
        NxActor* link = CreateBox(NxVec3(x + 0.2f, 50, 0), NxVec3(0.18f, 0.05f, 0.05f), 500);
        CreateSphericalJoint(last, link, NxVec3(x, 50, 0), NxVec3(1, 0, 0));
        last = link;
    }
    Frames(world, state);
}
BENCHMARK(BM_SphericalChain100)->Iterations(600)->Unit(benchmark::kMicrosecond);

// 100 paddles as the machine builds them, 6 m apart so that none touch.
void BM_MotorPaddles100(benchmark::State& state) {
    TestWorld world({.ground = false});  // the factories build into it
    for (int i = 0; i < 100; ++i) {
        const float x = 6.0f * float(i % 10), z = 6.0f * float(i / 10);
        NxActor* hub = CreateSphere(NxVec3(x, 5, z), 0.5f, 50);
        NxActor* paddle = CreateBox(NxVec3(x, 2, z), NxVec3(0.1f, 2, 2.5f), 1300);
        hub->raiseBodyFlag(NX_BF_KINEMATIC);
        paddle->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        paddle->setAngularDamping(0);
        paddle->setMaxAngularVelocity(5);
        CreateMotorRevoluteJoint(hub, paddle, NxVec3(x, 5, z), NxVec3(0, 0, -1));
    }
    Frames(world, state);
}
BENCHMARK(BM_MotorPaddles100)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
