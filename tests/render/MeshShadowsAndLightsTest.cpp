// Convex and triangle-mesh shapes, cooked by the engine: which of them cast
// shadows, and the light switch of height fields. (What the mesh drawers
// fill and outline is tested in tests/meshdrawing.)
#include <gtest/gtest.h>

#include <memory>

#include "render/ActorDrawing.h"
#include "render/GL.h"
#include "render/ShapeDrawing.h"
#include "support/CookedMeshes.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"
#include "support/TestWorld.h"

namespace {

constexpr int kSize = 256;

// The cube from (-1, -1, -1) to (1, 1, 1), outward counter-clockwise triangles.
const NxVec3 kCorners[8] = {NxVec3(-1, -1, -1), NxVec3(1, -1, -1), NxVec3(-1, 1, -1), NxVec3(1, 1, -1),
                            NxVec3(-1, -1, 1),  NxVec3(1, -1, 1),  NxVec3(-1, 1, 1),  NxVec3(1, 1, 1)};
const NxU32 kCubeTriangles[36] = {1, 2, 3, 0, 2, 1, 5, 4, 1, 1, 4, 0, 1, 3, 5, 3, 7, 5,
                                  3, 2, 7, 2, 6, 7, 2, 0, 6, 4, 6, 0, 7, 4, 5, 7, 6, 4};

class MeshShadowsAndLights : public ::testing::Test {
protected:
    void SetUp() override {
        UseGlTestWindow(kSize, kSize);
        NxInitCooking();
    }
    void TearDown() override { NxCloseCooking(); }

    // A dynamic actor whose one shape is the convex hull of the cube's corners.
    NxActor* ConvexCube(NxVec3 position) {
        NxConvexMeshDesc desc;
        desc.numVertices = 8;
        desc.pointStrideBytes = sizeof(NxVec3);
        desc.points = kCorners;
        desc.flags = NX_CF_COMPUTE_CONVEX;
        NxConvexShapeDesc shape;
        shape.meshData = CookConvexMesh(*world.sdk, desc);
        return shape.meshData ? world.actor(shape, position, 1.0f) : nullptr;
    }

    // A static triangle-mesh cube; its userData points to `meshDesc`, as the
    // triangle-mesh factory leaves it.
    NxActor* MeshCube(NxVec3 position, bool withUserData) {
        meshDesc.numVertices = 8;
        meshDesc.numTriangles = 12;
        meshDesc.pointStrideBytes = sizeof(NxVec3);
        meshDesc.triangleStrideBytes = 3 * sizeof(NxU32);
        meshDesc.points = kCorners;
        meshDesc.triangles = kCubeTriangles;
        NxTriangleMeshShapeDesc shape;
        shape.meshData = CookTriangleMesh(*world.sdk, meshDesc);
        if (withUserData) shape.userData = &meshDesc;
        return shape.meshData ? world.actor(shape, position, 0) : nullptr;
    }

    TestWorld world{{.ground = false}};
    NxTriangleMeshDesc meshDesc;
};

const NxVec3 kFill(0.2f, 0.6f, 0.4f);
int PixelOf(float world) { return static_cast<int>((world + 4.0f) / 8.0f * kSize); }

TEST_F(MeshShadowsAndLights, AConvexActorCastsAShadow) {
    NxActor* cube = ConvexCube(NxVec3(0, 2, 0));
    ASSERT_NE(cube, nullptr);
    LookOrtho(4, true);
    DrawActorShadow(cube, groundShadowMatrix);
    const Frame frame = Frame::Read();
    const NxVec3 shadow(0.05f, 0.1f, 0.15f);
    EXPECT_TRUE(Near(frame.at(kSize / 2, kSize / 2), shadow));
    EXPECT_TRUE(Near(frame.at(PixelOf(0.9f), PixelOf(0.9f)), shadow)) << "the cube's whole footprint";
    EXPECT_FALSE(Near(frame.at(PixelOf(1.1f), kSize / 2), shadow));
}

TEST_F(MeshShadowsAndLights, ATriangleMeshCastsNoShadow) {
    NxActor* described = MeshCube(NxVec3(0, 2, 0), true);
    ASSERT_NE(described, nullptr);
    LookOrtho(4, true);
    DrawActorShadow(described, groundShadowMatrix);
    EXPECT_EQ(Frame::Read().Count(0, 0, kSize, kSize, [](const Rgb& p) { return p.r || p.g || p.b; }), 0);
}

TEST_F(MeshShadowsAndLights, AHeightFieldIsLitByLight1AndTheLightsAreRestored) {
    NxActor* cube = MeshCube(NxVec3(0, 0, 0), true);
    ASSERT_NE(cube, nullptr);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    const auto brightness = [&] {
        UseGlTestWindow(kSize, kSize);
        glEnable(GL_LIGHTING);
        LookOrtho(4);
        glColor3f(1, 1, 1);
        DrawShape(cube->getShapes()[0], kFill);
        const Rgb p = Frame::Read().at(kSize / 2, kSize / 2);
        return p.r + p.g + p.b;
    };
    const int litByLight0 = brightness();
    meshDesc.heightFieldVerticalAxis = NX_Y;
    const int litByLight1 = brightness();  // light 1 keeps its default black diffuse colour
    EXPECT_LT(litByLight1, litByLight0 / 2);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    glDisable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);
}

}  // namespace
