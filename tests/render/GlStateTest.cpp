// What every drawer leaves behind: lighting, current colour, line width,
// client arrays and matrices, against what its header promises.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "render/ActorDrawing.h"
#include "render/DebugDrawing.h"
#include "render/GL.h"
#include "render/Primitives.h"
#include "render/ShapeDrawing.h"
#include "render/UnitSolids.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/TestWorld.h"

namespace {

// Kept means lighting must be as it was before the draw; On and Off mean the drawer must force it
// that way.
enum class Lighting { Kept, On, Off };
// Kept expects the start colour; White expects (1,1,1,1); StateColour expects ActorStateColor(box)
// with alpha 1; Given expects kGiven with alpha 1.
enum class Colour { Kept, White, StateColour, Given };

// One row of expectations per drawer. Its name both selects the closure in Drawer and names the
// test.
struct DrawerCase {
    const char* name;
    Lighting lighting;
    Colour colour;
    float lineWidth;  // 0: kept
};

// The colour passed to drawers that take one.
const NxVec3 kGiven(0.25f, 0.5f, 0.75f);
// The start colour and width of 5 differ from every expected outcome (white, kGiven, widths of 1
// and 2), so leaving them untouched is told apart from setting them.
const float kStartColor[4] = {0.2f, 0.3f, 0.4f, 0.5f};
constexpr float kStartLineWidth = 5.0f;

class DrawerState : public ::testing::TestWithParam<DrawerCase> {
protected:
    // A small viewport and a world without automatic ground, holding one dynamic sphere, box and
    // capsule at (0, 1, 0) plus an explicit ground plane for DrawPlane.
    void SetUp() override {
        UseGlTestWindow(64, 64);
        world = std::make_unique<TestWorld>(WorldOptions{.ground = false});
        sphere = world->sphere(NxVec3(0, 1, 0), 0.5f, 1.0f);
        box = world->box(NxVec3(0, 1, 0), NxVec3(1, 0.5f, 0.5f), 1.0f);
        capsule = world->capsule(NxVec3(0, 1, 0), 0.5f, 1.0f, 1.0f);
        plane = world->groundPlane();
    }

    // Builds a table from name to closure and returns the one asked for; map::at throws on an
    // unknown name, so a misspelt case fails instead of drawing nothing. Closures capturing this
    // draw the fixture's actors.
    std::function<void()> Drawer(const std::string& name) {
        // Static storage lets the capture-free lambdas use these arrays directly.
        static const NxVec3 points[] = {NxVec3(0, 0, 0), NxVec3(1, 0, 0), NxVec3(0, 1, 0)};
        static const NxU32 triangle[] = {0, 1, 2};
        const std::map<std::string, std::function<void()>> drawers = {
            {"DrawLine", [] { DrawLine(NxVec3(0, 0, 0), NxVec3(1, 1, 0), kGiven, 2.0f); }},
            {"DrawCircle", [] { DrawCircle(20, NxMat34(), kGiven, 1.0f, false); }},
            {"DrawUnitSphere", [] { DrawUnitSphere(); }},
            {"DrawCube", [] { DrawCube(1.0f); }},
            {"DrawUnitCylinder", [] { DrawUnitCylinder(); }},
            {"DrawGroundQuad", [] { DrawGroundQuad(); }},
            {"DrawTriangleArrays", [] { DrawTriangleArrays(1, triangle, points); }},
            {"DrawSphere", [this] { DrawSphere(sphere->getShapes()[0]); }},
            {"DrawBox", [this] { DrawBox(box->getShapes()[0]); }},
            {"DrawCapsule", [this] { DrawCapsule(capsule->getShapes()[0]); }},
            {"DrawPlane", [this] { DrawPlane(plane->getShapes()[0]); }},
            {"DrawWireShapeBox", [this] { DrawWireShape(box->getShapes()[0], kGiven); }},
            {"DrawWireShapeCapsule", [this] { DrawWireShape(capsule->getShapes()[0], kGiven); }},
            {"DrawActorBox", [this] { DrawActor(box, nullptr); }},
            {"DrawActorSelected", [this] { DrawActor(box, box); }},
            {"DrawWireActor", [this] { DrawWireActor(sphere); }},
            {"DrawActorShadow", [this] { DrawActorShadow(capsule, groundShadowMatrix); }},
            {"DrawArrow", [] { DrawArrow(NxVec3(0, 0, 0), NxVec3(0, 1, 0), kGiven); }},
            {"DrawTriangle", [] { DrawTriangle(points[0], points[1], points[2], kGiven); }},
            {"DrawEllipse", [] { DrawEllipse(12, NxMat34(), kGiven, 1.0f, 2.0f, true); }},
            {"DrawWireSphereAt", [] { DrawWireSphereAt(NxVec3(0, 0, 0), 1.0f, kGiven); }},
            {"DrawWireCapsuleSegment",
             [] {
                 DrawWireCapsuleSegment({NxVec3(0, 0, 0), NxVec3(1, 1, 0), 0.2f}, kGiven);
             }},
            {"DrawCapsuleGeometry", [] { DrawCapsuleGeometry(kGiven, 0.5f, 1.0f); }},
        };
        return drawers.at(name);
    }

    std::unique_ptr<TestWorld> world;
    NxActor* sphere = nullptr;
    NxActor* box = nullptr;
    NxActor* capsule = nullptr;
    NxActor* plane = nullptr;
};

TEST_P(DrawerState, LeavesTheStateItsContractNames) {
    const DrawerCase& c = GetParam();
    // Each drawer runs with lighting off and then on, which is what separates Kept from a forced
    // On or Off.
    for (bool lightingBefore : {false, true}) {
        SCOPED_TRACE(lightingBefore ? "lighting on before" : "lighting off before");
        LookOrtho(4);
        // The translation makes the modelview non-identity, so a drawer that merely loads identity
        // fails the matrix check below.
        glTranslatef(0.5f, 0.0f, 0.0f);
        lightingBefore ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        glColor4fv(kStartColor);
        glLineWidth(kStartLineWidth);
        const GlState before = GlState::Read();

        Drawer(c.name)();
        const GlState after = GlState::Read();

        // Kept follows lightingBefore; otherwise On expects true and Off expects false.
        const bool lighting = c.lighting == Lighting::Kept ? lightingBefore : c.lighting == Lighting::On;
        EXPECT_EQ(after.lighting, lighting);
        float expected[4] = {kStartColor[0], kStartColor[1], kStartColor[2], kStartColor[3]};
        if (c.colour == Colour::White) std::fill(expected, expected + 4, 1.0f);
        if (c.colour == Colour::Given)
            expected[0] = kGiven.x, expected[1] = kGiven.y, expected[2] = kGiven.z, expected[3] = 1.0f;
        if (c.colour == Colour::StateColour) {
            // The expected colour is whatever ActorStateColor reports for the box once the draw is
            // done.
            const NxVec3 state = ActorStateColor(box);
            expected[0] = state.x, expected[1] = state.y, expected[2] = state.z, expected[3] = 1.0f;
        }
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(after.color[i], expected[i]) << "colour channel " << i;
        // A lineWidth of 0 in the case means the start width of 5 must survive.
        EXPECT_EQ(after.lineWidth, c.lineWidth == 0 ? kStartLineWidth : c.lineWidth);
        EXPECT_EQ(after.pointSize, before.pointSize);
        // Every drawer must leave the client arrays disabled, the matrix stacks, matrix mode and
        // modelview as it found them, and no pending GL error.
        EXPECT_FALSE(after.vertexArray);
        EXPECT_FALSE(after.normalArray);
        EXPECT_EQ(after.modelviewDepth, before.modelviewDepth);
        EXPECT_EQ(after.projectionDepth, before.projectionDepth);
        EXPECT_EQ(after.matrixMode, before.matrixMode);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after.modelview[i], before.modelview[i]);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The expected state for each drawer, with each case's name used as its test name.
INSTANTIATE_TEST_SUITE_P(Drawers, DrawerState,
                         ::testing::Values(DrawerCase{"DrawLine", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawUnitSphere", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawCircle", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawCube", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawUnitCylinder", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawGroundQuad", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawTriangleArrays", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawSphere", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawBox", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawCapsule", Lighting::Kept, Colour::Kept, 0},
                                           DrawerCase{"DrawPlane", Lighting::On, Colour::White, 0},
                                           DrawerCase{"DrawWireShapeBox", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawWireShapeCapsule", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawActorBox", Lighting::Kept, Colour::StateColour, 0},
                                           DrawerCase{"DrawActorSelected", Lighting::On, Colour::White, 1},
                                           DrawerCase{"DrawWireActor", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawActorShadow", Lighting::On, Colour::White, 0},
                                           DrawerCase{"DrawArrow", Lighting::Off, Colour::White, 1},
                                           DrawerCase{"DrawTriangle", Lighting::On, Colour::White, 0},
                                           DrawerCase{"DrawEllipse", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawWireSphereAt", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawWireCapsuleSegment", Lighting::On, Colour::White, 2},
                                           DrawerCase{"DrawCapsuleGeometry", Lighting::Kept, Colour::Given, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
