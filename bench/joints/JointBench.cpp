// Cost of one frame (simulate 1/60 s in four sub-steps, then fetch) of
// jointed scenes: a hanging chain of 100 spherical joints, and 100 of the
// machine's motor-driven paddles.
#include <benchmark/benchmark.h>

#include "physics/ActorFactories.h"
#include "physics/JointFactories.h"
#include "physics/PhysicsGlobals.h"

namespace {

// The demonstration's scene set-up, without the ground.
struct Scene {
    Scene() {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc sd;
        sd.gravity.set(0, -9.8f, 0);
        gScene = sdk->createScene(sd);
        gScene->setTiming(1.0f / 240, 4, NX_TIMESTEP_FIXED);
    }
    ~Scene() {
        NxReleasePhysicsSDK(sdk);
        gScene = nullptr;
    }
    NxPhysicsSDK* sdk;
};

void Frames(benchmark::State& state) {
    for (auto _ : state) {
        gScene->simulate(1.0f / 60);
        gScene->flushStream();
        benchmark::DoNotOptimize(gScene->fetchResults(NX_RIGID_BODY_FINISHED, false));
    }
}

// 100 links of 0.4 m hanging from the world, started level so that the
// chain swings down and keeps swinging: every joint works all the time.
void BM_SphericalChain100(benchmark::State& state) {
    Scene s;
    NxActor* last = nullptr;
    for (int i = 0; i < 100; ++i) {
        const float x = 0.4f * float(i);
        NxActor* link = CreateBox(NxVec3(x + 0.2f, 50, 0), NxVec3(0.18f, 0.05f, 0.05f), 500);
        CreateSphericalJoint(last, link, NxVec3(x, 50, 0), NxVec3(1, 0, 0));
        last = link;
    }
    Frames(state);
}
BENCHMARK(BM_SphericalChain100)->Iterations(600)->Unit(benchmark::kMicrosecond);

// 100 paddles as the machine builds them, 6 m apart so that none touch.
void BM_MotorPaddles100(benchmark::State& state) {
    Scene s;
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
    Frames(state);
}
BENCHMARK(BM_MotorPaddles100)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
