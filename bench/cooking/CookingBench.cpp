// Cooking and reading back: a hull of 255 points and a triangle mesh of
// 100 000 triangles.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "cooking/Stream.h"
#include "engine/NxPhysics.h"
#include "physics/World.h"
#include "support/CookedMeshes.h"

namespace {

// 255 points in the unit ball, two thirds of them on its surface, so that
// the hull has well over a hundred vertices and many points to drop.
std::vector<NxVec3> BallPoints() {
    // A fixed seed gives every run the same points, so times and cooked sizes compare from run to
    // run.
    std::mt19937 random(3);
    std::normal_distribution<float> normal;
    std::uniform_real_distribution<float> unit(0.2f, 0.9f);
    std::vector<NxVec3> points;
    while (points.size() < 255) {
        NxVec3 p(normal(random), normal(random), normal(random));
        // Draws of near-zero length have no direction and are skipped; the rest become unit
        // vectors, so they lie on the ball's surface.
        if (p.normalize() < 1e-3f) continue;
        // Indices 0, 3, 6, … 252 (85 of the 255) are scaled to 0.2–0.9 of the radius, leaving 170
        // on the surface.
        points.push_back(points.size() % 3 == 0 ? p * unit(random) : p);
    }
    return points;
}

// A 250 x 200 height-field grid of unit cells, two triangles each.
struct Grid {
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
};
Grid MakeGrid() {
    // (250 + 1) x (200 + 1) = 50 451 points, and 250 x 200 cells x 2 = 100 000 triangles.
    const NxU32 columns = 250, rows = 200;
    Grid g;
    for (NxU32 r = 0; r <= rows; ++r)
        for (NxU32 c = 0; c <= columns; ++c)
            g.points.push_back(NxVec3(float(c), 0.3f * std::sin(0.1f * c) * std::cos(0.13f * r), float(r)));
    for (NxU32 r = 0; r < rows; ++r)
        for (NxU32 c = 0; c < columns; ++c) {
            // A row holds columns + 1 points: for r = 0, c = 0 the corners are a = 0, b = 1, d =
            // 251, e = 252.
            const NxU32 a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
            // Both triangles of a cell share the diagonal b–d and are listed in the same turning
            // order.
            g.triangles.insert(g.triangles.end(), {a, d, b, b, d, e});
        }
    return g;
}

NxTriangleMeshDesc GridDesc(const Grid& g) {
    // The triangle count is the index count over three, and the stride is one triangle's three
    // 32-bit indices.
    return TriangleDesc(g.points, g.triangles.data(), NxU32(g.triangles.size() / 3), 3 * sizeof(NxU32), 0);
}

void BM_CookHull255Points(benchmark::State& state) {
    const std::vector<NxVec3> points = BallPoints();
    const NxConvexMeshDesc desc = HullDesc(points);
    MemoryWriteBuffer out;
    for (auto _ : state) {
        // Cleared each iteration so that the buffer holds one cooked hull and currentSize
        // afterwards is one hull's size.
        out.clear();
        if (!NxCookConvexMesh(desc, out)) state.SkipWithError("cooking failed");
        benchmark::DoNotOptimize(out.data);
    }
    state.counters["cooked_bytes"] = out.currentSize;
}
BENCHMARK(BM_CookHull255Points)->Unit(benchmark::kMicrosecond);

void BM_ReadHull255Points(benchmark::State& state) {
    // The engine is created before the loop, so only reading and releasing the mesh are timed.
    NxPhysicsSDK* sdk = CreateEngine();
    MemoryWriteBuffer out;
    NxCookConvexMesh(HullDesc(BallPoints()), out);
    for (auto _ : state) {
        // A fresh read buffer over the same cooked bytes each iteration, so each read starts at
        // the beginning.
        MemoryReadBuffer in(out.data, out.currentSize);
        NxConvexMesh* mesh = sdk->createConvexMesh(in);
        if (!mesh)
            state.SkipWithError("reading failed");
        else
            sdk->releaseConvexMesh(*mesh);
    }
    NxReleasePhysicsSDK(sdk);
}
BENCHMARK(BM_ReadHull255Points)->Unit(benchmark::kMicrosecond);

void BM_CookTriangleMesh100k(benchmark::State& state) {
    const Grid grid = MakeGrid();
    const NxTriangleMeshDesc desc = GridDesc(grid);
    MemoryWriteBuffer out;
    for (auto _ : state) {
        out.clear();
        if (!NxCookTriangleMesh(desc, out)) state.SkipWithError("cooking failed");
        benchmark::DoNotOptimize(out.data);
    }
    state.counters["triangles"] = desc.numTriangles;
    state.counters["cooked_bytes"] = out.currentSize;
}
BENCHMARK(BM_CookTriangleMesh100k)->Unit(benchmark::kMillisecond);

// Reading back includes building the mesh's bounding-volume tree.
void BM_ReadTriangleMesh100k(benchmark::State& state) {
    NxPhysicsSDK* sdk = CreateEngine();
    MemoryWriteBuffer out;
    NxCookTriangleMesh(GridDesc(MakeGrid()), out);
    for (auto _ : state) {
        MemoryReadBuffer in(out.data, out.currentSize);
        NxTriangleMesh* mesh = sdk->createTriangleMesh(in);
        if (!mesh)
            state.SkipWithError("reading failed");
        else
            sdk->releaseTriangleMesh(*mesh);
    }
    NxReleasePhysicsSDK(sdk);
}
BENCHMARK(BM_ReadTriangleMesh100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
