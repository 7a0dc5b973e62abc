// The convex and triangle-mesh drawers on the actors of the cooked
// factories, read back from a real OpenGL context: the triangles and edges
// they send, the pose they follow, the factory's heap descriptor that the
// triangle-mesh drawer reads, and the state they leave. (Fill, shadows and
// a missing descriptor are tested with the other drawers in tests/render.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "physics/ActorFactories.h"
#include "render/GL.h"
#include "render/ShapeDrawing.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/TestWorld.h"

namespace {

constexpr int kSize = 256;
constexpr float kHalf = 4;     // LookOrtho(kHalf): the world box [-4, 4]^3
constexpr float kTol = 2e-3f;  // feedback coordinates, world units

class MeshDrawing : public ::testing::Test {
protected:
    void SetUp() override { UseGlTestWindow(kSize, kSize); }
    // The factories build into it; no gravity: nothing moves.
    TestWorld world{{.ground = false, .gravity = NxVec3(0, 0, 0)}};
};

// The truncated pyramid of X = 2, Y = 1, Z = 1.5 at (0, -1, 0): its base on
// y = -1, its top (half as wide) on y = 1.
NxActor* Pyramid() { return CreateTruncatedPyramid(NxVec3(0, -1, 0), 2, 1, 1.5f); }
std::vector<NxVec3> PyramidCorners() {
    return {{2, -1, -1.5f}, {-2, -1, -1.5f}, {-2, -1, 1.5f}, {2, -1, 1.5f},
            {1, 1, -0.75f}, {-1, 1, -0.75f}, {-1, 1, 0.75f}, {1, 1, 0.75f}};
}
// The triangle-mesh cube made at (-3, -1, 0) lies around the origin, side 2.
NxActor* MeshCube() { return CreateTriangleMeshBox(NxVec3(-3, -1, 0)); }
std::vector<NxVec3> CubeCorners() {
    std::vector<NxVec3> c;
    for (int i = 0; i < 8; ++i) c.push_back(NxVec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    return c;
}

// Index of the corner within kTol of `p`, or -1.
int CornerOf(const std::vector<NxVec3>& corners, const NxVec3& p) {
    for (size_t i = 0; i < corners.size(); ++i)
        if (corners[i].distance(p) < kTol) return int(i);
    return -1;
}

// Every vertex of every triangle is a corner, and together they cover all.
void ExpectTrianglesOver(const Feedback& fb, const std::vector<NxVec3>& corners, size_t triangles) {
    ASSERT_EQ(fb.polygons.size(), triangles);
    std::set<int> used;
    for (const auto& polygon : fb.polygons) {
        ASSERT_EQ(polygon.size(), 3u);
        for (const NxVec3& p : polygon) {
            const int corner = CornerOf(corners, p);
            EXPECT_GE(corner, 0) << p.x << ", " << p.y << ", " << p.z;
            used.insert(corner);
        }
    }
    EXPECT_EQ(used.size(), corners.size());
}

// Three lines per triangle, every end a corner; `edges` distinct ones.
void ExpectEdgesOver(const Feedback& fb, const std::vector<NxVec3>& corners, size_t triangles, size_t edges) {
    ASSERT_EQ(fb.lines.size(), 3 * triangles);
    std::set<std::pair<int, int>> distinct;
    for (const FeedbackLine& line : fb.lines) {
        const int a = CornerOf(corners, line.a), b = CornerOf(corners, line.b);
        EXPECT_GE(a, 0);
        EXPECT_GE(b, 0);
        distinct.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(distinct.size(), edges);
}

TEST_F(MeshDrawing, ConvexSendsTheTwelveHullTrianglesAtTheActorsPose) {
    NxShape* shape = Pyramid()->getShapes()[0];
    ExpectTrianglesOver(CaptureFeedback(kHalf, [&] { DrawConvex(shape); }), PyramidCorners(), 12);
}

TEST_F(MeshDrawing, ConvexFollowsTheActorWhenItTurns) {
    NxActor* actor = Pyramid();
    RotateActor(actor, NxVec3(0, 0, 1), 90);  // about the actor's origin, the world's: (x, y) -> (-y, x)
    std::vector<NxVec3> turned;
    for (const NxVec3& c : PyramidCorners()) turned.push_back(NxVec3(-c.y, c.x, c.z));
    ExpectTrianglesOver(CaptureFeedback(kHalf, [&] { DrawConvex(actor->getShapes()[0]); }), turned, 12);
}

TEST_F(MeshDrawing, WireConvexDrawsEveryTriangleEdge) {
    NxShape* shape = Pyramid()->getShapes()[0];
    // Six quadrilateral faces, each split in two: 12 outline edges and 6 diagonals.
    ExpectEdgesOver(CaptureFeedback(kHalf, [&] { DrawWireConvex(shape, NxVec3(1, 1, 1)); }), PyramidCorners(), 12, 18);
}

TEST_F(MeshDrawing, TriangleMeshDrawsTheCubeTheFactorysDescriptorDescribes) {
    NxShape* shape = MeshCube()->getShapes()[0];
    ExpectTrianglesOver(CaptureFeedback(kHalf, [&] { DrawTriangleMesh(shape); }), CubeCorners(), 12);
    ExpectEdgesOver(CaptureFeedback(kHalf, [&] { DrawWireTriangleMesh(shape, NxVec3(1, 1, 1)); }), CubeCorners(), 12,
                    18);
}

TEST_F(MeshDrawing, SolidMeshDrawersLeaveColourLightingAndMatricesAsTheyFoundThem) {
    NxShape* shapes[] = {Pyramid()->getShapes()[0], MeshCube()->getShapes()[0]};
    for (NxShape* shape : shapes) {
        LookOrtho(kHalf);
        glEnable(GL_LIGHTING);
        glColor4f(0.3f, 0.6f, 0.9f, 1.0f);
        const GlState before = GlState::Read();
        DrawShape(shape, NxVec3(0.3f, 0.6f, 0.9f));
        const GlState after = GlState::Read();
        EXPECT_EQ(after.lighting, before.lighting);
        EXPECT_TRUE(std::equal(after.color, after.color + 4, before.color));
        EXPECT_EQ(after.modelviewDepth, before.modelviewDepth);
        EXPECT_EQ(after.matrixMode, before.matrixMode);
        EXPECT_TRUE(std::equal(after.modelview, after.modelview + 16, before.modelview));
        EXPECT_EQ(after.vertexArray, before.vertexArray);
    }
}

}  // namespace
