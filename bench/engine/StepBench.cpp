// Cost of one frame (simulate 1/60 s in four sub-steps, then fetch) of a
// scene of a few dozen bodies, some resting, some falling onto them.
#include <benchmark/benchmark.h>

#include "engine/NxPhysics.h"

namespace {

NxActor* Body(NxScene* scene, NxShapeDesc& shape, NxVec3 pos) {
    NxBodyDesc body;
    NxActorDesc ad;
    ad.shapes.pushBack(&shape);
    ad.body = &body;
    ad.density = 100;
    ad.globalPose.t = pos;
    return scene->createActor(ad);
}

void BM_StepRestingAndFallingBodies(benchmark::State& state) {
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc sd;
    sd.gravity.set(0, -9.8f, 0);
    NxScene* scene = sdk->createScene(sd);
    scene->setTiming(1.0f / 240, 4, NX_TIMESTEP_FIXED);
    NxPlaneShapeDesc plane;
    NxActorDesc ground;
    ground.shapes.pushBack(&plane);
    scene->createActor(ground);
    NxBoxShapeDesc box;
    box.dimensions.set(0.5f, 0.5f, 0.5f);
    NxSphereShapeDesc ball;
    ball.radius = 0.4f;
    for (int i = 0; i < 24; ++i) Body(scene, box, NxVec3(float(i % 6) * 1.5f, 0.5f + float(i / 6), 0));
    for (int i = 0; i < 24; ++i) Body(scene, ball, NxVec3(float(i % 6) * 1.5f, 8 + float(i / 6) * 2, 0.2f));
    for (auto _ : state) {
        scene->simulate(1.0f / 60);
        scene->flushStream();
        benchmark::DoNotOptimize(scene->fetchResults(NX_RIGID_BODY_FINISHED, false));
    }
    NxReleasePhysicsSDK(sdk);
}
// 600 frames = 10 s: the falls, the impacts and the settling.
BENCHMARK(BM_StepRestingAndFallingBodies)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
