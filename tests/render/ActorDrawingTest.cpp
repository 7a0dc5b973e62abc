// The actor drawers read back from a real OpenGL context: the state colours,
// the selection outline, the ground square and the flat shadows.
#include <gtest/gtest.h>

#include "render/ActorDrawing.h"
#include "render/GL.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"
#include "support/TestWorld.h"

namespace {

// Window size in pixels, square.
constexpr int kSize = 256;

class ActorDrawing : public ::testing::Test {
protected:
    void SetUp() override { UseGlTestWindow(kSize, kSize); }
    // A world without a ground plane, so only the test's own actors are drawn.
    TestWorld world{{.ground = false}};
};

enum class State { Static, Kinematic, KinematicAsleep, Asleep, Awake };

struct StateCase {
    const char* name;
    State state;
    const NxVec3& expected;
};

class ActorStateColour : public ActorDrawing, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ActorStateColour, FillsTheActorWithTheColourOfItsState) {
    const StateCase& c = GetParam();
    // Mass 0 makes the box static; the other states need a body, so they get mass 1.
    NxActor* box = world.box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), c.state == State::Static ? 0.0f : 1.0f);
    switch (c.state) {
        case State::Static:
            break;
        case State::Kinematic:
            box->raiseBodyFlag(NX_BF_KINEMATIC);
            box->wakeUp();
            break;
        case State::KinematicAsleep:
            box->raiseBodyFlag(NX_BF_KINEMATIC);
            box->putToSleep();
            break;
        case State::Asleep:
            box->putToSleep();
            break;
        case State::Awake:
            box->wakeUp();
            break;
    }
    LookOrtho(4);
    DrawActor(box, nullptr);
    const Frame frame = Frame::Read();
    EXPECT_TRUE(Near(frame.at(kSize / 2, kSize / 2), c.expected));
    EXPECT_TRUE(Near(frame.at(kSize / 2 + 30, kSize / 2 - 30), c.expected)) << "the whole face, not a point";
    // Near the right edge the world x is about 3.7, outside the box's half-size of 1.
    EXPECT_TRUE(Near(frame.at(kSize - 10, kSize / 2), NxVec3(0, 0, 0))) << "nothing outside the box";
}

INSTANTIATE_TEST_SUITE_P(States, ActorStateColour,
                         ::testing::Values(StateCase{"Static", State::Static, defaultColor},
                                           StateCase{"Kinematic", State::Kinematic, kinematicColor},
                                           StateCase{"KinematicAsleep", State::KinematicAsleep, kinematicColor},
                                           StateCase{"DynamicAsleep", State::Asleep, dynamicSleepingColor},
                                           StateCase{"DynamicAwake", State::Awake, dynamicActiveColor}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorDrawing, StateColoursAreTheFourNamedColours) {
    EXPECT_EQ(defaultColor, NxVec3(0.65f, 0.0f, 0.0f));
    EXPECT_EQ(kinematicColor, NxVec3(0.73f, 0.77f, 0.82f));
    EXPECT_EQ(dynamicSleepingColor, NxVec3(0.3f, 0.3f, 0.9f));
    EXPECT_EQ(dynamicActiveColor, NxVec3(0.5f, 0.5f, 0.9f));
}

const NxVec3 kYellow(1, 1, 0);

// Pixel of world x (or y) under LookOrtho(4) in a kSize window.
int PixelOf(float world) { return static_cast<int>((world + 4.0f) / 8.0f * kSize); }

TEST_F(ActorDrawing, OnlyTheSelectedActorIsOutlinedInYellowAlongItsEdges) {
    NxActor* box = world.box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.0f);
    NxActor* other = world.box(NxVec3(3, 3, 0), NxVec3(0.2f, 0.2f, 0.2f), 1.0f);
    LookOrtho(4);
    // The selected actor is `other`, so `box` must be drawn without an outline.
    DrawActor(box, other);
    EXPECT_EQ(Frame::Read().CountNear(kYellow, 8), 0) << "an actor that is not selected has no outline";

    // Resets the window before the second draw.
    UseGlTestWindow(kSize, kSize);
    LookOrtho(4);
    DrawActor(box, box);
    const Frame frame = Frame::Read();
    const int left = PixelOf(-1), right = PixelOf(1);
    const auto yellow = [](const Rgb& p) { return Near(p, kYellow, 8); };
    // The left and right edges of the front face, seen along Z.
    EXPECT_GT(frame.Count(left - 2, left, left + 2, right, yellow), right - left - 4);
    EXPECT_GT(frame.Count(right - 2, left, right + 2, right, yellow), right - left - 4);
    // The face interior is inset by 4 pixels from the outline.
    EXPECT_EQ(frame.Count(left + 4, left + 4, right - 4, right - 4, yellow), 0) << "the faces stay in their colour";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "the outline switches lighting back on";
}

TEST_F(ActorDrawing, PlanesAreNeverOutlined) {
    NxActor* ground = world.groundPlane();
    LookOrtho(4, true);
    DrawActor(ground, ground);
    EXPECT_EQ(Frame::Read().CountNear(kYellow, 8), 0);
}

TEST_F(ActorDrawing, TheGroundIsAFlatSquareOf2048UnitsJustBelowThePlane) {
    const NxVec3 ground(0.1f, 0.2f, 0.3f);
    NxActor* plane = world.groundPlane();
    // A view half-size of 1500 shows the square's ±1024 edges.
    LookOrtho(1500, true);
    glEnable(GL_LIGHTING);  // the square is drawn unlit all the same
    DrawActor(plane, nullptr);
    const Frame frame = Frame::Read();
    // With this view, 1000 maps to about pixel 213 and -1000 to about pixel 42.
    const auto pixel = [](float w) { return static_cast<int>((w + 1500.0f) / 3000.0f * kSize); };
    EXPECT_TRUE(Near(frame.at(kSize / 2, kSize / 2), ground));
    EXPECT_TRUE(Near(frame.at(pixel(1000), pixel(-1000)), ground)) << "corner region inside +-1024";
    EXPECT_TRUE(Near(frame.at(pixel(1050), kSize / 2), NxVec3(0, 0, 0))) << "nothing beyond x = 1024";
    EXPECT_TRUE(Near(frame.at(kSize / 2, pixel(-1050)), NxVec3(0, 0, 0))) << "nothing beyond z = 1024";

    // 0.1 below the plane: a point at y = -0.05 hides it, one at -0.15 does not.
    UseGlTestWindow(kSize, kSize);
    LookOrtho(4, true);
    DrawActor(plane, nullptr);
    const auto depthAt = [] {
        float depth = 0;
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    };
    // Ortho depth: y = 4 maps to 0 and y = -4 to 1.
    EXPECT_NEAR(depthAt(), (4.0f + 0.1f) / 8.0f, 1e-4);
}

struct ShadowCase {
    const char* name;
    NxShapeType kind;
    float centreY;
    bool casts;
};

class ActorShadow : public ActorDrawing, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ActorShadow, CastsAFlatDarkShadowOnlyFromShapesAtOrAboveTheGround) {
    const ShadowCase& c = GetParam();
    NxActor* actor = nullptr;
    switch (c.kind) {
        case NX_SHAPE_SPHERE:
            actor = world.sphere(NxVec3(0, c.centreY, 0), 1.0f, 1.0f);
            break;
        case NX_SHAPE_BOX:
            actor = world.box(NxVec3(0, c.centreY, 0), NxVec3(1, 1, 1), 1.0f);
            break;
        case NX_SHAPE_CAPSULE:
            actor = world.capsule(NxVec3(0, c.centreY, 0), 0.5f, 1.0f, 1.0f);
            break;
        default:
            actor = world.groundPlane();
            break;
    }
    LookOrtho(4, true);
    glEnable(GL_LIGHTING);
    DrawActorShadow(actor, groundShadowMatrix);
    const Frame frame = Frame::Read();
    const NxVec3 shadow(0.05f, 0.1f, 0.15f);
    // The centre pixel must have the shadow colour exactly when the case casts one; a sphere
    // centred at -0.01 casts none.
    EXPECT_EQ(Near(frame.at(kSize / 2, kSize / 2), shadow), c.casts);
    // PixelOf(1.5) is 5.5 / 8 × 256 = 176, beyond the shadow of these shapes.
    EXPECT_TRUE(Near(frame.at(PixelOf(1.5f), kSize / 2), NxVec3(0, 0, 0))) << "only under the shape";
    // After drawing, lighting is back on and the colour's red and alpha are 1.
    const GlState after = GlState::Read();
    EXPECT_TRUE(after.lighting);
    EXPECT_EQ(after.color[0], 1.0f);
    EXPECT_EQ(after.color[3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ActorShadow,
                         ::testing::Values(ShadowCase{"SphereAbove", NX_SHAPE_SPHERE, 2.0f, true},
                                           ShadowCase{"SphereAtGround", NX_SHAPE_SPHERE, 0.0f, true},
                                           ShadowCase{"SphereJustBelow", NX_SHAPE_SPHERE, -0.01f, false},
                                           ShadowCase{"BoxAbove", NX_SHAPE_BOX, 3.0f, true},
                                           ShadowCase{"CapsuleAbove", NX_SHAPE_CAPSULE, 1.0f, true},
                                           ShadowCase{"Plane", NX_SHAPE_PLANE, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorDrawing, TheShadowFollowsTheProjection) {
    // The oblique preset shifts a point at height y by +y in X.
    NxActor* sphere = world.sphere(NxVec3(0, 2, 0), 0.5f, 1.0f);
    LookOrtho(4, true);
    DrawActorObliqueShadow(sphere);
    const Frame frame = Frame::Read();
    const NxVec3 shadow(0.05f, 0.1f, 0.15f);
    EXPECT_TRUE(Near(frame.at(PixelOf(2.0f), kSize / 2), shadow));
    EXPECT_FALSE(Near(frame.at(kSize / 2, kSize / 2), shadow));
}

TEST_F(ActorDrawing, WireActorsAreWhiteOutlinesWithoutFill) {
    NxActor* box = world.box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.0f);
    LookOrtho(4);
    // The current colour is set to something other than white, so a white outline shows the drawer
    // sets its own colour.
    glColor3f(0.2f, 0.4f, 0.6f);
    DrawWireActor(box);
    const Frame frame = Frame::Read();
    const auto white = [](const Rgb& p) { return Near(p, NxVec3(1, 1, 1), 4); };
    const int left = PixelOf(-1), right = PixelOf(1);
    // Same edge test as the selection outline, with white in place of yellow.
    EXPECT_GT(frame.Count(left - 2, left, left + 2, right, white), right - left - 4);
    EXPECT_EQ(frame.Count(left + 4, left + 4, right - 4, right - 4, white), 0) << "no faces";
}

}  // namespace
