// Geometry of the drawing library: arrow heads, the capsule-segment basis,
// the ground square's frame, circles and boxes, checked both as computed and
// as drawn (through OpenGL's feedback mode).
#include <gtest/gtest.h>

#include <cmath>

#include "render/DebugDrawing.h"
#include "render/GL.h"
#include "render/Primitives.h"
#include "render/ShapeDrawing.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"
#include "support/TestWorld.h"

namespace {

// Feedback coordinates pass through window space: 1/512 of the 2h box.
constexpr float kTol = 2e-3f;

// Compares vectors component by component: the default 1e-5 suits computed values, while values
// read back through feedback pass kTol.
void ExpectNear(const NxVec3& a, const NxVec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Every test draws into a freshly reset 512 by 512 viewport.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override { UseGlTestWindow(512, 512); }
};

// ArrowShape returns endpoint pairs: [0] and [1] are the shaft, then each barb runs from the tip
// to its end. For a shaft from (0,0,0) to (0,3,0), each barb ends 0.15 back along the shaft, at y
// = 2.85, and 0.15 to the side.
TEST_F(Geometry, AnUpwardArrowIsAShaftAndFourBarbsEndingInThePlaneBelowTheTip) {
    const NxVec3 from(0, 0, 0), to(0, 3, 0);
    const auto shape = ArrowShape(from, to);
    ExpectNear(shape[0], from);
    ExpectNear(shape[1], to);
    NxVec3 sideSum(0, 0, 0);
    for (int barb = 0; barb < 4; ++barb) {
        ExpectNear(shape[2 + 2 * barb], to);
        const NxVec3 end = shape[3 + 2 * barb];
        EXPECT_NEAR(end.y, 2.85f, 1e-5f);
        const NxVec3 side(end.x, 0, end.z);
        EXPECT_NEAR(side.magnitude(), 0.15f, 1e-5f) << "0.15 aside, perpendicular to the shaft";
        sideSum += side;
    }
    // The four side offsets cancel, which they do only if the barbs come in opposite pairs.
    ExpectNear(sideSum, NxVec3(0, 0, 0));
    // Two pairs of opposite barbs at right angles.
    const NxVec3 a = shape[3] - NxVec3(0, 2.85f, 0), c = shape[7] - NxVec3(0, 2.85f, 0);
    EXPECT_NEAR(a.dot(c), 0.0f, 1e-6f);

    // As drawn: five segments, 3 pixels wide, and the state left behind.
    glEnable(GL_LIGHTING);
    // Lighting is enabled beforehand so the check can show DrawArrow turns it off.
    const Feedback fb = CaptureFeedback(4, [&] { DrawArrow(from, to, NxVec3(1, 1, 0)); });
    ASSERT_EQ(fb.lines.size(), 5u);
    ExpectNear(fb.lines[0].a, from, kTol);
    ExpectNear(fb.lines[0].b, to, kTol);
    for (int barb = 1; barb < 5; ++barb) {
        ExpectNear(fb.lines[barb].a, to, kTol);
        EXPECT_NEAR(fb.lines[barb].b.y, 2.85f, kTol);
    }
    const GlState after = GlState::Read();
    // Whatever it found, DrawArrow leaves lighting off, a line width of 1 and white colour.
    EXPECT_FALSE(after.lighting);
    EXPECT_EQ(after.lineWidth, 1.0f);
    for (float c : after.color) EXPECT_EQ(c, 1.0f);
}

TEST_F(Geometry, TheArrowIsDrawnThreePixelsWideInItsColour) {
    LookOrtho(4);
    DrawArrow(NxVec3(0, -3, 0), NxVec3(0, 3, 0), NxVec3(1, 0, 0));
    const Frame frame = Frame::Read();
    // With h = 4 in 512 pixels, x = 0 falls on column 256. Row 256 from the top crosses the
    // vertical shaft, so exactly 3 red pixels there show the width.
    const int red = frame.Count(0, 256, 512, 257, [](const Rgb& p) { return Near(p, NxVec3(1, 0, 0)); });
    EXPECT_EQ(red, 3);
}

// The shaft is 0.1 long, shorter than the 0.15 head offset, so each barb ends at x = 1.1 - 0.15 =
// 0.95, past the tail at x = 1.
TEST_F(Geometry, BarbsOfAnArrowShorterThanItsHeadEndBehindItsTail) {
    const NxVec3 from(1, 1, 1), to(1.1f, 1, 1);
    const auto shape = ArrowShape(from, to);
    for (int barb = 0; barb < 4; ++barb) {
        const NxVec3 end = shape[3 + 2 * barb];
        EXPECT_NEAR(end.x, 1.1f - 0.15f, 1e-5f) << "behind the tail, along the shaft";
        EXPECT_NEAR((end - NxVec3(end.x, 1, 1)).magnitude(), 0.15f, 1e-5f);
    }
}

struct SegmentCase {
    const char* name;
    NxVec3 p0, p1;
};

// Reuses the Geometry fixture for each segment, and the case's name becomes the test name.
class CapsuleBasis : public Geometry, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(CapsuleBasis, LocalYRunsFromTheSecondEndToTheFirstInAnOrthonormalFrame) {
    const SegmentCase& c = GetParam();
    // Builds the pose of a capsule segment from p0 to p1 with radius 0.5; its origin is expected
    // at the midpoint.
    const NxMat34 pose = CapsuleSegmentPose({c.p0, c.p1, 0.5f});
    ExpectNear(pose.t, (c.p0 + c.p1) * 0.5f);
    NxVec3 dir = c.p0 - c.p1;
    dir.normalize();
    const NxVec3 right = pose.M.getColumn(0), y = pose.M.getColumn(1), up = pose.M.getColumn(2);
    ExpectNear(y, dir);
    EXPECT_NEAR(right.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(right.dot(y), 0.0f, 1e-5f);
    // up = dir x right: the frame is mirrored, which the symmetric wireframe does not show.
    ExpectNear(y.cross(right), up);
    // In the Up and Down cases the direction is vertical, and right must then be world X.
    if (std::fabs(dir.y) > 0.9999f) ExpectNear(right, NxVec3(1, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Segments, CapsuleBasis,
                         ::testing::Values(SegmentCase{"Up", NxVec3(0, 2, 0), NxVec3(0, 0, 0)},
                                           SegmentCase{"Down", NxVec3(0, -1, 0), NxVec3(0, 4, 0)},
                                           SegmentCase{"AlongX", NxVec3(3, 1, 1), NxVec3(-1, 1, 1)},
                                           SegmentCase{"Slanted", NxVec3(1, 2, 3), NxVec3(-2, 0.5f, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal ends give no direction, so the pose must be the identity rotation placed at the shared
// point.
TEST_F(Geometry, ACapsuleWithCoincidentEndsKeepsTheWorldAxes) {
    const NxMat34 pose = CapsuleSegmentPose({NxVec3(1, 2, 3), NxVec3(1, 2, 3), 0.5f});
    for (int c = 0; c < 3; ++c) {
        NxVec3 axis(0, 0, 0);
        axis[c] = 1;
        ExpectNear(pose.M.getColumn(c), axis);
    }
    ExpectNear(pose.t, NxVec3(1, 2, 3));
}

TEST_F(Geometry, AVerticalCapsuleSegmentIsDrawnAroundItsAxisWithCapsAtTheEnds) {
    // The axis runs from y = 0 to y = 2 with radius 0.5, so the caps reach y = -0.5 and y = 2.5.
    const CapsuleSegment capsule{NxVec3(0, 2, 0), NxVec3(0, 0, 0), 0.5f};
    const Feedback fb = CaptureFeedback(4, [&] { DrawWireCapsuleSegment(capsule, NxVec3(1, 1, 1)); });
    // Four side lines, four arches of 10 segments and two rims of 20.
    ASSERT_EQ(fb.lines.size(), 4u + 4 * 10 + 2 * 20);
    float minY = 1e9f, maxY = -1e9f;
    for (const FeedbackLine& l : fb.lines) {
        for (const NxVec3& p : {l.a, l.b}) {
            EXPECT_LE(NxVec3(p.x, 0, p.z).magnitude(), 0.5f + kTol);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            // Every point lies on the capsule's surface: distance 0.5 from the axis segment.
            const float along = std::clamp(p.y, 0.0f, 2.0f);
            EXPECT_NEAR((p - NxVec3(0, along, 0)).magnitude(), 0.5f, kTol);
        }
    }
    EXPECT_NEAR(minY, -0.5f, kTol);
    EXPECT_NEAR(maxY, 2.5f, kTol);
}

// Twenty segments with the half flag set draw 10. With the centre at (1, 1, 0) and radius 2, the
// arc starts at local +Y (1, 3, 0) and ends at local -Y (1, -1, 0).
TEST_F(Geometry, ASemicircleDrawsHalfItsSegmentsFromLocalYThroughX) {
    NxMat34 pose;
    pose.t = NxVec3(1, 1, 0);
    const Feedback fb = CaptureFeedback(4, [&] { DrawCircle(20, pose, NxVec3(1, 1, 1), 2.0f, true); });
    ASSERT_EQ(fb.lines.size(), 10u);
    ExpectNear(fb.lines.front().a, NxVec3(1, 3, 0), kTol);
    ExpectNear(fb.lines.back().b, NxVec3(1, -1, 0), kTol);
    for (const FeedbackLine& l : fb.lines) EXPECT_GE(l.a.x, 1.0f - kTol) << "the half with local x >= 0";

    const Feedback full = CaptureFeedback(4, [&] { DrawCircle(20, pose, NxVec3(1, 1, 1), 2.0f, false); });
    ASSERT_EQ(full.lines.size(), 20u);
    // A full circle closes: its last segment ends where the first began.
    ExpectNear(full.lines.back().b, full.lines.front().a, kTol);
}

// With 40 segments, a quarter turn takes 10. Starting at local Y with radius 1 gives (0, 1, 0);
// segment 10 starts at (3, 0, 0) and segment 20 at (0, -1, 0).
TEST_F(Geometry, AnEllipseHasItsTwoRadiiAlongLocalXAndY) {
    NxMat34 pose;
    const Feedback fb = CaptureFeedback(4, [&] { DrawEllipse(40, pose, NxVec3(1, 1, 1), 3.0f, 1.0f, false); });
    ASSERT_EQ(fb.lines.size(), 40u);
    ExpectNear(fb.lines[0].a, NxVec3(0, 1, 0), kTol);
    ExpectNear(fb.lines[10].a, NxVec3(3, 0, 0), kTol);
    ExpectNear(fb.lines[20].a, NxVec3(0, -1, 0), kTol);
}

TEST_F(Geometry, AWireSphereIsThreeGreatCirclesInTheWorldPlanes) {
    const Feedback fb = CaptureFeedback(4, [&] { DrawWireSphereAt(NxVec3(1, 0, 0), 2.0f, NxVec3(1, 1, 1)); });
    // Three circles of 20 segments each, with every start point 2 from the centre (1, 0, 0).
    ASSERT_EQ(fb.lines.size(), 60u);
    for (const FeedbackLine& l : fb.lines) EXPECT_NEAR((l.a - NxVec3(1, 0, 0)).magnitude(), 2.0f, kTol);
    // Circle k lies in the plane normal to world Z, then X, then Y.
    for (int k = 0; k < 3; ++k) {
        // Only circle 1 expects the coordinate 1, because its normal is X and the centre's x is 1;
        // the centre's y and z are 0.
        const int normalAxis[3] = {2, 0, 1};
        for (int s = 0; s < 20; ++s) EXPECT_NEAR(fb.lines[20 * k + s].a[normalAxis[k]], k == 1 ? 1.0f : 0.0f, kTol);
    }
}

TEST_F(Geometry, PlaneFramesFollowTheTwoTangentRules) {
    struct Case {
        NxVec3 normal;
        NxVec3 columns[3];
    };
    // For normal Z the expected columns are X, Z and -Y; for normal Y they are Z, Y and -X. In
    // both cases the translation is the normal times d = 2.
    const Case cases[] = {
        {NxVec3(0, 0, 1), {NxVec3(1, 0, 0), NxVec3(0, 0, 1), NxVec3(0, -1, 0)}},
        {NxVec3(0, 1, 0), {NxVec3(0, 0, 1), NxVec3(0, 1, 0), NxVec3(-1, 0, 0)}},
    };
    for (const Case& c : cases) {
        NxPlane plane;
        plane.normal = c.normal;
        plane.d = 2;
        const NxMat34 pose = PlanePose(plane);
        for (int i = 0; i < 3; ++i) ExpectNear(pose.M.getColumn(i), c.columns[i]);
        ExpectNear(pose.t, c.normal * 2.0f);
    }
    // Any normal, unit or not: an orthonormal frame with local Y along it.
    NxPlane slanted;
    slanted.normal = NxVec3(1, 2, -3);
    const NxMat34 pose = PlanePose(slanted);
    NxVec3 n = slanted.normal;
    n.normalize();
    ExpectNear(pose.M.getColumn(1), n);
    EXPECT_NEAR(pose.M.getColumn(0).dot(n), 0.0f, 1e-5f);
    EXPECT_NEAR(pose.M.getColumn(2).dot(n), 0.0f, 1e-5f);
    EXPECT_NEAR(pose.M.getColumn(0).magnitude(), 1.0f, 1e-5f);
}

TEST_F(Geometry, AWireBoxIsItsTwelveEdgesInWorldSpace) {
    NxBox obb;
    obb.center = NxVec3(1, 0, 0);
    obb.extents = NxVec3(1, 2, 0.5f);
    obb.rot = NxMat33(NxQuat(30.0f, NxVec3(0, 0, 1)));
    const Feedback fb = CaptureFeedback(4, [&] { DrawWireOBB(obb, NxVec3(1, 1, 1), 2.0f); });
    // Half extents (1, 2, 0.5) give edge lengths 2, 4 and 1, four edges of each, totalling 28. The
    // 30 degree rotation leaves lengths unchanged, and the tolerance allows kTol per edge.
    ASSERT_EQ(fb.lines.size(), 12u);
    float total = 0;
    for (const FeedbackLine& l : fb.lines) total += (l.b - l.a).magnitude();
    EXPECT_NEAR(total, 4 * (2 + 4 + 1), 12 * kTol);
}

// Capacity counts vertex slots, 3 per triangle: drawing 10 triangles needs 30, drawing 4 keeps 30,
// and drawing 11 grows it to 33. The buffers persist between tests, so an earlier, larger draw
// would invalidate the counts.
TEST_F(Geometry, TriangleBuffersGrowToTheLargestMeshAndNeverShrink) {
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
    for (int i = 0; i < 11; ++i) {
        points.push_back(NxVec3(float(i), 0, 0));
        points.push_back(NxVec3(float(i), 1, 0));
        points.push_back(NxVec3(float(i) + 1, 0, 0));
        for (NxU32 k = 0; k < 3; ++k) triangles.push_back(3 * i + k);
    }
    const int before = TriangleBufferCapacity();
    ASSERT_LE(before, 30) << "this test needs fresh buffers";
    DrawTriangleArrays(10, triangles.data(), points.data());
    EXPECT_EQ(TriangleBufferCapacity(), 30);
    DrawTriangleArrays(4, triangles.data(), points.data());
    EXPECT_EQ(TriangleBufferCapacity(), 30);
    DrawTriangleArrays(11, triangles.data(), points.data());
    EXPECT_EQ(TriangleBufferCapacity(), 33);
}

TEST_F(Geometry, TriangleArraysDrawEveryTriangleIncludingDegenerateOnes) {
    const NxVec3 points[] = {NxVec3(0, 0, 0), NxVec3(2, 0, 0), NxVec3(0, 2, 0), NxVec3(1, 1, 0)};
    const NxU32 triangles[] = {0, 1, 2, 0, 3, 3};
    // The second triangle, {0, 3, 3}, has two equal vertices.
    const Feedback fb = CaptureFeedback(4, [&] { DrawTriangleArrays(2, triangles, points); });
    ASSERT_FALSE(fb.polygons.empty());
    ASSERT_EQ(fb.polygons[0].size(), 3u);
    // The first polygon's second vertex is points[1] = (2, 0, 0).
    ExpectNear(fb.polygons[0][1], NxVec3(2, 0, 0), kTol);
}

}  // namespace
