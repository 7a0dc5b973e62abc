// Ways to look at what drawing code did besides its pixels: a view that maps
// world coordinates one to one onto the viewport, the primitives OpenGL's
// feedback mode reports, and the GL state the drawers promise to leave.
#pragma once

#include <functional>
#include <vector>

#include "engine/NxFoundation.h"

// An orthographic view of the box [-halfSize, halfSize]^3 looking down -Z
// (or down -Y with `fromAbove`, X to the right and -Z up the screen).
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
