// Reported meshes and particle clouds, drawn from the records an engine
// object hands over, and the swap-interval switch.
#include <gtest/gtest.h>

#include <GL/glx.h>

#include <cstring>

#include "render/DebugDrawing.h"
#include "render/GL.h"
#include "render/VSync.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"

namespace {

// Allowed error for world coordinates that CaptureFeedback recovers from the window coordinates
// OpenGL's feedback mode returns.
constexpr float kTol = 2e-3f;

// Each test starts from the shared window reset by UseGlTestWindow: a 512 by 512 viewport,
// identity matrices, lighting off, white colour, line and point sizes of 1, and cleared buffers.
class Reported : public ::testing::Test {
protected:
    void SetUp() override { UseGlTestWindow(512, 512); }
};

// A quad of two triangles 2 units above the ground, as an engine object would report it.
class QuadSource : public NxMeshDataSource {
public:
    // Hands out pointers into this object's own arrays; the record's pointer fields are non-const
    // while the method is const, hence the const_cast. Counts are passed by pointer, which is why
    // the counters are mutable. Strides equal the element sizes, so the arrays are read tightly
    // packed.
    NxMeshData getMeshData() const override {
        NxMeshData data;
        data.positions = const_cast<NxVec3*>(positions);
        data.normals = const_cast<NxVec3*>(normals);
        data.positionStrideBytes = data.normalStrideBytes = sizeof(NxVec3);
        data.maxVertices = 4;
        data.vertexCount = &vertexCount;
        data.indices = const_cast<NxU32*>(indices);
        data.indexStrideBytes = sizeof(NxU32);
        // The capacity covers all eight entries, including the two 99s, while indexCount says how
        // many are in use.
        data.maxIndices = 8;
        data.indexCount = &indexCount;
        return data;
    }
    // Vertex 3 alone has z = 1, so the shadow check below can tell whether z survives flattening.
    NxVec3 positions[4] = {NxVec3(0, 2, 0), NxVec3(1, 2, 0), NxVec3(1, 3, 0), NxVec3(0, 3, 1)};
    NxVec3 normals[4] = {NxVec3(0, 0, 1), NxVec3(0, 0, 1), NxVec3(0, 0, 1), NxVec3(0, 0, 1)};
    NxU32 indices[8] = {0, 1, 2, 0, 2, 3, 99, 99};  // two spare indices beyond the count
    mutable NxU32 vertexCount = 4;
    mutable NxU32 indexCount = 7;  // a count that is no multiple of 3 draws whole triangles only
};

// With 7 indices, 7 / 3 gives 2 whole triangles, {0,1,2} and {0,2,3}; the seventh index and the
// spare 99s are never drawn.
TEST_F(Reported, MeshDataDrawsItsIndexedTrianglesAndTheirFlatShadow) {
    QuadSource quad;
    const Feedback plain = CaptureFeedback(4, [&] { DrawMeshData(quad, false); });
    ASSERT_EQ(plain.polygons.size(), 2u);
    // Polygon 1 uses indices {0,2,3}, so its second vertex is positions[2] = (1, 3, 0).
    EXPECT_NEAR(plain.polygons[1][1].x, 1.0f, kTol);
    EXPECT_NEAR(plain.polygons[1][1].y, 3.0f, kTol);

    // Lighting is switched on first so the state check at the end can show the shadowed draw
    // leaves it on.
    glEnable(GL_LIGHTING);
    const Feedback shadowed = CaptureFeedback(4, [&] { DrawMeshData(quad, true); });
    // The two mesh triangles come first, then their two flattened copies.
    ASSERT_EQ(shadowed.polygons.size(), 4u);
    for (int t = 2; t < 4; ++t)
        for (const NxVec3& p : shadowed.polygons[t]) EXPECT_NEAR(p.y, 0.0f, kTol) << "flattened onto y = 0";
    // Polygon 3 is the shadow of {0,2,3}; its third vertex is positions[3] = (0, 3, 1), which is
    // expected at (0, 0, 1).
    EXPECT_NEAR(shadowed.polygons[3][2].z, 1.0f, kTol) << "x and z are kept";

    // The draw must leave lighting as it found it, both client arrays disabled, and red at 1.
    const GlState after = GlState::Read();
    EXPECT_TRUE(after.lighting);
    EXPECT_FALSE(after.vertexArray);
    EXPECT_FALSE(after.normalArray);
    EXPECT_EQ(after.color[0], 1.0f);
}

// Three particles, each made of four floats. The count is reached through countPtr so a test can
// replace it with null.
class CloudSource : public NxParticleSource {
public:
    NxParticleData getParticleData() const override {
        NxParticleData data;
        data.particleCount = countPtr;
        data.positions = const_cast<float*>(positions);
        data.positionStrideBytes = 4 * sizeof(float);  // position plus one float of other data
        data.maxParticles = 3;
        return data;
    }
    // Positions are (1, 1, 0), (2, -1, 0) and (-3, 0.5, 1). Each -7 is the fourth float that the
    // stride skips, so reading it as a coordinate would shift every later particle.
    float positions[12] = {1, 1, 0, -7, 2, -1, 0, -7, -3, 0.5f, 1, -7};
    NxU32 count = 3;
    NxU32* countPtr = &count;
};

TEST_F(Reported, ParticlesAreFivePixelPointsAtTheirStridedPositions) {
    CloudSource cloud;
    const Feedback fb = CaptureFeedback(4, [&] { DrawParticles(cloud); });
    ASSERT_EQ(fb.points.size(), 3u);
    // Particle 1 starts at float 4: (2, -1, 0).
    EXPECT_NEAR(fb.points[1].x, 2.0f, kTol);
    EXPECT_NEAR(fb.points[1].y, -1.0f, kTol);
    EXPECT_NEAR(fb.points[2].x, -3.0f, kTol);

    // Resets the state and clears the buffers, so the pixel count below sees only this draw.
    UseGlTestWindow(512, 512);
    LookOrtho(4);
    glColor3f(0, 1, 0);
    DrawParticles(cloud);
    const Frame frame = Frame::Read();
    // With LookOrtho(4) in 512 pixels, one unit spans 64 pixels, so the three points land far
    // apart and their squares do not overlap.
    EXPECT_EQ(frame.CountNear(NxVec3(0, 1, 0)), 3 * 25) << "three squares of 5 x 5 pixels in the current colour";
    EXPECT_EQ(GlState::Read().pointSize, 1.0f) << "the point size is restored";
}

// A null count pointer and a count of zero are each checked for the absence of any point token.
TEST_F(Reported, NoParticleCountOrACountOfZeroDrawsNothing) {
    CloudSource none;
    none.countPtr = nullptr;
    CloudSource empty;
    empty.count = 0;
    for (CloudSource* cloud : {&none, &empty}) {
        const Feedback fb = CaptureFeedback(4, [&] { DrawParticles(*cloud); });
        EXPECT_TRUE(fb.points.empty());
    }
}

// Matches a whole word in the GLX extension string. strstr alone would also accept a name that is
// the prefix of a longer one, so a hit must start the list or follow a space, and must end at a
// space or the terminator. After each rejected hit the search resumes past it.
bool GlxListsExtension(const char* name) {
    Display* display = glXGetCurrentDisplay();
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    for (const char* p = list; (p = std::strstr(p, name)); p += std::strlen(name))
        if ((p == list || p[-1] == ' ') && (p[std::strlen(name)] == ' ' || p[std::strlen(name)] == '\0')) return true;
    return false;
}

// Turning vsync on must always report on. Turning it off reports off only when either swap-control
// extension is listed; otherwise it keeps reporting on.
TEST_F(Reported, VSyncSwitchesTheSwapIntervalOrReportsOnWithoutTheExtension) {
    const bool available = GlxListsExtension("GLX_MESA_swap_control") || GlxListsExtension("GLX_EXT_swap_control");
    SetVSync(true);
    EXPECT_TRUE(IsVSyncEnabled());
    ToggleVSync();
    EXPECT_EQ(IsVSyncEnabled(), !available) << (available ? "interval now 0" : "no extension: always reported on");
    SetVSync(true);
    EXPECT_TRUE(IsVSyncEnabled());
    SetVSync(false);
    EXPECT_EQ(IsVSyncEnabled(), !available);
    // Records in the test report which branch of the expectations was exercised.
    RecordProperty("swap_control", available ? "available" : "absent");
}

}  // namespace
