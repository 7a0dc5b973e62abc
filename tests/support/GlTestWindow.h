// The one OpenGL context of a test program: a freeglut window of the
// demonstration's size on the display the tests run under (Xvfb with Mesa's
// software renderer in CI), opened on first use and closed before the
// program exits. Tests draw into a viewport of their own size at its
// lower-left corner, so no resize has to reach the X server between tests.
#pragma once

// Size of the process's one test window (pixels).
constexpr int kGlTestWindowWidth = 1024;
constexpr int kGlTestWindowHeight = 768;

// Opens the window on first use and makes its context current; the GL state
// is left as it is (a fresh context's defaults the first time).
void OpenGlTestWindow();

// OpenGlTestWindow, then a viewport of width x height (at most the window's
// size) at the lower-left corner and the state the drawers rely on: identity
// matrices, black clear colour, depth test on, lighting and culling off,
// colour opaque white, line width and point size 1, the back buffer drawn
// and read, colour and depth cleared.
void UseGlTestWindow(int width, int height);
