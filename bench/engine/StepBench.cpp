// Cost of one frame (simulate 1/60 s in four sub-steps, then fetch) of a
// scene of a few dozen bodies, some resting, some falling onto them.
#include <benchmark/benchmark.h>

#include "support/TestWorld.h"

namespace {

void BM_StepRestingAndFallingBodies(benchmark::State& state) {
    TestWorld world;
    for (int i = 0; i < 24; ++i)
        world.box(NxVec3(float(i % 6) * 1.5f, 0.5f + float(i / 6), 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    for (int i = 0; i < 24; ++i) world.sphere(NxVec3(float(i % 6) * 1.5f, 8 + float(i / 6) * 2, 0.2f), 0.4f, 100);
    for (auto _ : state) world.step();
}
// 600 frames = 10 s: the falls, the impacts and the settling.
BENCHMARK(BM_StepRestingAndFallingBodies)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
