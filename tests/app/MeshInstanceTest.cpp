// Mesh instances: OBJ models drawn in the pose of the actor made from them,
// whole or part by part, and the frame's handling of the (normally empty)
// list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "AppFixture.h"
#include "app/FrameLoop.h"
#include "app/MeshInstances.h"
#include "render/GL.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"
#include "support/TestWorld.h"

namespace {

constexpr int kSize = 256;
const NxVec3 kFill(0.2f, 0.8f, 0.4f);

// A cube from (-1, -1, -1) to (1, 1, 1) in an OBJ file, outward quads.
class CubeFile {
public:
    CubeFile() {
        char name[] = "/tmp/cube-XXXXXX.obj";
        const int fd = mkstemps(name, 4);  // unique while it exists, suffix included
        close(fd);
        filePath = name;
        std::ofstream obj(filePath);
        obj << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
               "f 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 4 8 7 3\nf 1 2 6 5\n";
    }
    ~CubeFile() { std::remove(filePath.c_str()); }
    const std::string& path() const { return filePath; }

private:
    std::string filePath;
};

class MeshInstance : public ::testing::Test {
protected:
    void SetUp() override { UseGlTestWindow(kSize, kSize); }

    // Pixels that are not black after drawing `mesh` with LookOrtho(4), and whether texturing was left on.
    Frame Draw(const Mesh& mesh) {
        UseGlTestWindow(kSize, kSize);
        LookOrtho(4);
        glColor3f(kFill.x, kFill.y, kFill.z);
        DrawMeshInstance(mesh);
        textureLeftOn = glIsEnabled(GL_TEXTURE_2D);
        return Frame::Read();
    }
    static bool Drawn(const Frame& f, float worldX, float worldY) {
        const Rgb p = f.at(static_cast<int>((worldX + 4) / 8 * kSize), static_cast<int>((4 - worldY) / 8 * kSize));
        return p.r || p.g || p.b;
    }

    CubeFile cube;
    TestWorld world{{.ground = false}};
    bool textureLeftOn = true;
};

TEST_F(MeshInstance, TheModelFollowsItsActorsPose) {
    Mesh mesh(cube.path(), NxVec3(0, 0, 0), 0.0f, false, world.sdk, world.scene);
    ASSERT_NE(mesh.actor, nullptr);
    Frame frame = Draw(mesh);
    EXPECT_TRUE(Drawn(frame, 0, 0));
    EXPECT_TRUE(Drawn(frame, 1.4f, 1.4f)) << "scaled by 1.5 on loading";
    EXPECT_FALSE(Drawn(frame, 1.7f, 0));
    EXPECT_FALSE(textureLeftOn);

    mesh.actor->setGlobalPosition(NxVec3(2, -1, 0));
    frame = Draw(mesh);
    EXPECT_TRUE(Drawn(frame, 3.4f, -1));
    EXPECT_FALSE(Drawn(frame, 0, 1));
}

TEST_F(MeshInstance, PartsAreDrawnInTheirOwnActorsPosesAndNullPartsSkipped) {
    Mesh mesh(cube.path(), NxVec3(0, 0, 0), 0.0f, false, world.sdk, world.scene);
    ASSERT_NE(mesh.actor, nullptr);
    ASSERT_EQ(mesh.model->meshes.size(), 1u);
    NxActor* part = world.box(NxVec3(-2, 2, 0), NxVec3(0.1f, 0.1f, 0.1f), 0);
    mesh.partActors = {part};
    Frame frame = Draw(mesh);
    EXPECT_TRUE(Drawn(frame, -2, 2)) << "the part follows its own actor";
    EXPECT_FALSE(Drawn(frame, 0.8f, -0.8f)) << "not the whole model's actor";
    EXPECT_FALSE(textureLeftOn);

    mesh.partActors = {nullptr};
    frame = Draw(mesh);
    EXPECT_EQ(frame.Count(0, 0, kSize, kSize, [](const Rgb& p) { return p.r || p.g || p.b; }), 0);
}

TEST_F(MeshInstance, AMeshWhoseFileCouldNotBeLoadedDrawsNothing) {
    Mesh missing("/nonexistent/model.obj", NxVec3(0, 0, 0), 0.0f, false, world.sdk, world.scene);
    const Frame frame = Draw(missing);
    EXPECT_EQ(frame.Count(0, 0, kSize, kSize, [](const Rgb& p) { return p.r || p.g || p.b; }), 0);
    EXPECT_FALSE(textureLeftOn);
}

using MeshList = AppWorld;

TEST_F(MeshList, IsEmptyAndTheFrameLeavesTexturingOff) {
    EXPECT_TRUE(gMeshes.empty());
    DrawFrame();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(MeshList, EveryEntryIsDrawnByTheFrame) {
    CubeFile cube;
    gPaused = true;
    gMeshes.emplace_back(cube.path(), NxVec3(0, 8, 0), 0.0f, false, gPhysicsSDK, gScene);
    ASSERT_NE(gMeshes.back().actor, nullptr);
    DrawFrame();
    const Frame with = Frame::Read();
    gMeshes.clear();
    UseGlTestWindow(kGlTestWindowWidth, kGlTestWindowHeight);
    ReshapeCallback(kGlTestWindowWidth, kGlTestWindowHeight);
    DrawFrame();
    const Frame without = Frame::Read();
    // The static model hangs 8 m above the origin, in the sky at the top of the view.
    int changed = 0;
    for (int y = 60; y < 300; ++y)
        for (int x = 300; x < 724; ++x) changed += !(with.at(x, y) == without.at(x, y));
    EXPECT_GT(changed, 200);
}

}  // namespace
