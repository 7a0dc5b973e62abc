// A real OpenGL context for drawing tests (a freeglut window on the display
// the tests run under, Xvfb with Mesa's software renderer in CI), and ways
// to look at what was drawn: pixels of the back buffer and the primitives
// OpenGL's feedback mode reports.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/NxPhysics.h"

// Size of the process's one test window (pixels).
constexpr int kGlTestWindowWidth = 1024;
constexpr int kGlTestWindowHeight = 768;

// Opens the process's one test window on first use, makes its context
// current and sets a viewport of width x height (at most the window's size)
// at its lower-left corner. Resets the state the
// drawers rely on: viewport, identity matrices, black clear colour, depth
// test on, lighting off, colour opaque white.
void UseGlTestWindow(int width, int height);

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Within `tolerance` per channel of the colour (0..1 components).
bool Near(const Rgb& pixel, const NxVec3& color, int tolerance = 2);

// The back buffer, rows from the top of the window.
class Frame {
public:
    static Frame Read();
    Rgb at(int x, int yFromTop) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels of the rectangle [x0, x1) x [y0, y1) (from the top) that match.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& match) const;
    int CountNear(const NxVec3& color, int tolerance = 2) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgb> pixels_;  // row-major, top row first
};

// Maps world coordinates one to one onto the window: an orthographic view
// of the box [-halfSize, halfSize]^3 looking down -Z (or down -Y with
// `fromAbove`, X to the right and -Z up the screen).
void LookOrtho(float halfSize, bool fromAbove = false);

// What feedback mode reports of `draw`, in the world coordinates of LookOrtho(halfSize).
struct FeedbackLine {
    NxVec3 a, b;
};
struct Feedback {
    std::vector<FeedbackLine> lines;
    std::vector<NxVec3> points;
    std::vector<std::vector<NxVec3>> polygons;
};
Feedback CaptureFeedback(float halfSize, const std::function<void()>& draw);

// Current GL state as the drawers' contracts describe it.
struct GlState {
    bool lighting;
    float color[4];
    float lineWidth;
    float pointSize;
    bool vertexArray, normalArray;
    int modelviewDepth, projectionDepth;
    int matrixMode;
    float modelview[16];

    static GlState Read();
};
