// Rotations about the axes, the frame-rate measurement and text in the unit square.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "model/FrameRate.h"
#include "model/Rotations.h"
#include "model/TextDrawing.h"
#include "support/Pixels.h"

namespace {

constexpr int kViewSize = 64;  // pixels, square: the viewport at the test window's lower-left corner

// Each coordinate has a tolerance of 1e-6.
void ExpectNear(const VERT& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6);
    EXPECT_NEAR(v.y, y, 1e-6);
    EXPECT_NEAR(v.z, z, 1e-6);
}

TEST(Rotations, QuarterTurnsAreClockwiseSeenFromTheAxis) {
    const VERT x{1, 0, 0}, y{0, 1, 0};
    VERT out;
    // The rotation returns the output pointer. A quarter turn about Z takes +x to -y.
    EXPECT_EQ(RotateAboutZ(&x, &out, 90), &out);
    ExpectNear(out, 0, -1, 0);
    RotateAboutX(&y, &out, 90);
    ExpectNear(out, 0, 0, -1);
    RotateAboutY(&x, &out, 90);
    ExpectNear(out, 0, 0, 1);
}

// The rotation axis coordinate stays the same and the other two keep their length: 3²+(-4)² = 25,
// 3²+12² = 153 and (-4)²+12² = 160.
TEST(Rotations, KeepAxisCoordinateAndLength) {
    const VERT v{3, -4, 12};
    VERT out;
    RotateAboutZ(&v, &out, 30);
    EXPECT_FLOAT_EQ(out.z, 12);
    EXPECT_NEAR(out.x * out.x + out.y * out.y, 25, 1e-4);
    RotateAboutY(&v, &out, -75);
    EXPECT_FLOAT_EQ(out.y, -4);
    EXPECT_NEAR(out.x * out.x + out.z * out.z, 153, 1e-3);
    RotateAboutX(&v, &out, 200);
    EXPECT_FLOAT_EQ(out.x, 3);
    EXPECT_NEAR(out.y * out.y + out.z * out.z, 160, 1e-3);
}

class FrameRateTest : public ::testing::Test {
protected:
    // The comma operator resets all four globals.
    void SetUp() override { gFrameRateTime = gFrameRateCount = gFrameRateTimeBase = 0, gFrameRate = 0; }
};

TEST_F(FrameRateTest, MeasuresAfterMoreThanOneSecond) {
    // The calls at 0 to 944 ms all return 0, because no more than 1000 ms has passed since base 0.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(FrameRateAt(16 * i), 0.0f);
    EXPECT_EQ(FrameRateAt(1000), 0.0f);  // exactly 1000 ms: not yet
    EXPECT_EQ(gFrameRateCount, 61);
    // The 62nd call, at 1001 ms, measures 62 × 1000 / 1001 ≈ 61.94. It then resets the count and
    // moves the base to 1001.
    EXPECT_NEAR(FrameRateAt(1001), 62 * 1000.0f / 1001, 1e-3);
    EXPECT_EQ(gFrameRateCount, 0);
    EXPECT_EQ(gFrameRateTimeBase, 1001);
    // Counting starts again: 61 calls, the last 1001 ms after the measurement.
    for (int i = 1; i <= 60; ++i) FrameRateAt(1001 + i * 16);
    // The 60 calls plus this one make 61, over 1001 ms.
    EXPECT_NEAR(FrameRateAt(2002), 61 * 1000.0f / 1001, 1e-3);
}

TEST_F(FrameRateTest, ReadsGlutClock) {
    const int now = glutGet(GLUT_ELAPSED_TIME);
    FrameRate();
    EXPECT_GE(gFrameRateTime, now);
    // One call is counted, unless more than 1000 ms had passed since the program started, in which
    // case it measured and reset.
    EXPECT_EQ(gFrameRateCount, gFrameRateTime > 1000 ? 0 : 1);
}

TEST(TextDrawing, TextTakesColourCurrentBeforeTheCallAndLeavesBlack) {
    glViewport(0, 0, kViewSize, kViewSize);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The texture matrix is selected so the test can see DrawText2D switch to model-view.
    glMatrixMode(GL_TEXTURE);  // DrawText2D leaves the model-view matrix selected
    glColor3f(1, 1, 0);
    DrawText2D(0.1f, 0.4f, "WWWW");
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Red and green are 0 afterwards: black.
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 0.0f);
    GLint projectionDepth = 0, modelviewDepth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
    // Depth 1 means every matrix the call pushed was popped again.
    EXPECT_EQ(projectionDepth, 1);
    EXPECT_EQ(modelviewDepth, 1);

    // Yellow glyph pixels only in the band of a 15-pixel line at y = 0.4 of the window.
    const Frame frame = Frame::Read();
    int yellow = 0, yellowOutside = 0;
    for (int y = 0; y < kViewSize; ++y)  // up from the bottom row
        for (int x = 0; x < kViewSize; ++x) {
            // Frame rows run from the top, so the row is flipped to count y upwards.
            if (frame.at(x, kViewSize - 1 - y) == Rgb{255, 255, 0}) {
                // 0.4 of 64 is about 26 pixels. The band from 20 to 41 allows room for the
                // 15-pixel line, and x starts at 4 for the text at 0.1 (about 6 pixels).
                const bool inBand = y >= 20 && y < 42 && x >= 4;
                (inBand ? yellow : yellowOutside)++;
            }
        }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(yellowOutside, 0);
}

}  // namespace
