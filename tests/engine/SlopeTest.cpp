// A cube on a slope, whatever the slope is made of: a plane, a static box or
// a triangle mesh. Below the friction angle (mu < tan theta) it slides with
// a = g (sin theta - mu cos theta) from rest; above it static friction
// holds it where it was put. With the engine's default sleep settings the
// slow slider never falls asleep, and the held cube does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/CookedMeshes.h"
#include "support/TestWorld.h"

namespace {

enum class Surface { Plane, Box, Mesh };

const char* Name(Surface s) { return s == Surface::Plane ? "plane" : s == Surface::Box ? "box" : "mesh"; }

constexpr float kTheta = 30 * float(M_PI) / 180;  // the slope's angle
constexpr float kDuration = 10;                   // s

// The slope through the origin, rising along the rotated X axis: a static
// plane; a static board 40 x 1 x 4 m whose top face is the slope; or a
// mesh of the same 40 x 4 m face in 1 m squares, two triangles each, so
// that the cube always lies across several triangles and crosses their
// edges.
struct Slope {
    // `turn`: degrees the cube is turned about the slope's normal.
    explicit Slope(Surface surface, bool sleeps, float frictionRatio, float turn = 0)
        : world({.ground = false, .sleeplessBodies = !sleeps}) {
        NxMaterial* m = world.scene->getMaterialFromIndex(0);
        m->setStaticFriction(frictionRatio * std::tan(kTheta));
        m->setDynamicFriction(frictionRatio * std::tan(kTheta));
        m->setRestitution(0);
        const NxQuat tilt(30, NxVec3(0, 0, 1));
        const NxMat33 r(tilt);
        up = r.getColumn(1);
        along = r.getColumn(0);
        switch (surface) {
            case Surface::Plane: {
                NxPlaneShapeDesc plane;
                plane.normal = up;
                world.actor(plane, NxVec3(0, 0, 0), 0);
                break;
            }
            case Surface::Box:
                world.box(-up * 0.5f, NxVec3(20, 0.5f, 2), 0)->setGlobalOrientationQuat(tilt);
                break;
            case Surface::Mesh: {
                constexpr int kLong = 40, kWide = 4;  // 1 m squares
                for (int i = 0; i <= kLong; ++i)
                    for (int k = 0; k <= kWide; ++k)
                        points.push_back(along * float(i - kLong / 2) + NxVec3(0, 0, float(k - kWide / 2)));
                for (int i = 0; i < kLong; ++i)
                    for (int k = 0; k < kWide; ++k) {
                        const NxU32 a = NxU32(i * (kWide + 1) + k), b = a + kWide + 1;
                        triangles.insert(triangles.end(), {a, a + 1, b, b, a + 1, b + 1});
                    }
                NxInitCooking();
                NxTriangleMesh* mesh = CookTriangleMesh(
                    *world.sdk,
                    TriangleDesc(points, triangles.data(), NxU32(triangles.size() / 3), 3 * sizeof(NxU32), 0));
                NxCloseCooking();
                EXPECT_NE(mesh, nullptr);
                NxTriangleMeshShapeDesc shape;
                shape.meshData = mesh;
                world.actor(shape, NxVec3(0, 0, 0), 0);
                break;
            }
        }
        // A 0.5 m cube resting on the slope 5 m up it, its faces along it
        // unless turned.
        cube = world.box(up * 0.25f + along * 5, NxVec3(0.25f, 0.25f, 0.25f), 500);
        cube->setGlobalOrientationQuat(tilt * NxQuat(turn, NxVec3(0, 1, 0)));
        start = cube->getGlobalPosition();
    }

    // How far (m) the cube has moved down the slope.
    float slid() const { return -(cube->getGlobalPosition() - start).dot(along); }

    TestWorld world;
    NxVec3 up, along;
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
    NxActor* cube;
    NxVec3 start;
};

// The distance (m) slid in `seconds` from rest at friction ratio mu / tan theta.
float Analytic(float frictionRatio, float seconds) {
    const float a = kG * (std::sin(kTheta) - frictionRatio * std::tan(kTheta) * std::cos(kTheta));
    return 0.5f * a * seconds * seconds;
}

struct SlopeCase {
    Surface surface;
    float frictionRatio;  // mu / tan theta
};

class CubeOnASlope : public ::testing::TestWithParam<SlopeCase> {};

// Sleep off, so that friction alone decides. Sliding: 7.35 m at 0.97 and
// 2.45 m at 0.99 in 10 s, within 2 % (semi-implicit Euler adds h / t =
// 0.04 %; the rest is left to the contact's first sub-steps). Holding:
// within 1 mm over the 10 s, where a point that slips 5 um a sub-step
// would already have crept 12 mm; with the cube along the slope and turned
// 30 degrees about its normal, which gives the solver its corners in
// another order (at 1.01 tan theta the passes could end where the cube
// slid and turned slowly rather than where it held, as the order fell).
TEST_P(CubeOnASlope, SlidesTheAnalyticDistanceBelowTheFrictionAngleAndHoldsAbove) {
    const SlopeCase c = GetParam();
    SCOPED_TRACE(testing::Message() << Name(c.surface) << ", mu = " << c.frictionRatio << " tan theta");
    if (c.frictionRatio < 1) {
        Slope slope(c.surface, false, c.frictionRatio);
        slope.world.run(kDuration);
        const float expected = Analytic(c.frictionRatio, kDuration);
        EXPECT_NEAR(slope.slid(), expected, 0.02f * expected);
        return;
    }
    for (float turn : {0.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << "turned " << turn << " degrees");
        Slope slope(c.surface, false, c.frictionRatio, turn);
        slope.world.run(kDuration);
        EXPECT_LT(slope.cube->getGlobalPosition().distance(slope.start), 0.001f);
    }
}

std::vector<SlopeCase> AllCases() {
    std::vector<SlopeCase> cases;
    for (Surface s : {Surface::Plane, Surface::Box, Surface::Mesh})
        for (float ratio : {0.97f, 0.99f, 1.01f, 1.05f, 1.10f}) cases.push_back({s, ratio});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, CubeOnASlope, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(Name(info.param.surface)) + "_mu" +
           std::to_string(int(std::lround(info.param.frictionRatio * 100))) + "percentOfTanTheta";
});

class SleepOnASlope : public ::testing::TestWithParam<Surface> {};

// Default sleep settings (0.1 m/s for 0.5 s). The slider at 0.97 tan theta
// is slower than 0.1 m/s for its first 0.68 s, all the while speeding up:
// it must not sleep, and slides the analytic 7.35 m. The cube held at
// 1.05 tan theta is at rest from the start and sleeps within a second.
TEST_P(SleepOnASlope, TheSlowSliderSlidesOnAndTheHeldCubeSleeps) {
    SCOPED_TRACE(Name(GetParam()));
    Slope slider(GetParam(), true, 0.97f);
    slider.world.run(kDuration);
    const float expected = Analytic(0.97f, kDuration);
    EXPECT_NEAR(slider.slid(), expected, 0.02f * expected);

    Slope held(GetParam(), true, 1.05f);
    held.world.run(1);
    EXPECT_TRUE(held.cube->isSleeping());
    EXPECT_LT(held.cube->getGlobalPosition().distance(held.start), 0.001f);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SleepOnASlope, ::testing::Values(Surface::Plane, Surface::Box, Surface::Mesh),
                         [](const auto& info) { return std::string(Name(info.param)); });

// Static friction is the materials' while the surfaces stick, whatever came
// before: a box pushed along the ground plane (static friction 0.6, dynamic
// 0.3) slides to rest at 0.3 g, then holds against a steady push of 0.45 of
// its weight, which dynamic friction alone would give way to at 0.15 g
// (2.9 m in the 2 s).
TEST(Friction, ABoxThatSlidToRestHoldsWithStaticFriction) {
    TestWorld w({.sleeplessBodies = true});
    NxMaterial* m = w.scene->getMaterialFromIndex(0);
    m->setStaticFriction(0.6f);
    m->setDynamicFriction(0.3f);
    m->setRestitution(0);
    NxActor* box = w.box(NxVec3(0, 0.25f, 0), NxVec3(0.25f, 0.25f, 0.25f), 500);
    box->setLinearVelocity(NxVec3(2, 0, 0));
    w.run(1.5f);  // stops after 2 / (0.3 g) = 0.68 s, 0.68 m on
    EXPECT_NEAR(box->getGlobalPosition().x, 2 * 2 / (2 * 0.3f * kG), 0.02f);
    const NxVec3 rest = box->getGlobalPosition();
    for (int frame = 0; frame < 120; ++frame) {
        box->addForce(NxVec3(0.45f * kG * box->getMass(), 0, 0));
        w.step();
    }
    EXPECT_LT(box->getGlobalPosition().distance(rest), 0.001f);
}

}  // namespace
