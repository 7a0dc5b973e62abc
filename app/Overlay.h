// What the frame draws besides the actors: bitmap text in a fixed 2-D
// overlay of 1024 x 768 units (origin top left, y down, whatever the window
// size), and the world axes and ground grid in the 3-D scene. All of it is
// unlit; text is drawn from display lists of the glyphs, the grid from one
// vertex array.
#pragma once

// Overlay size in units; positions stretch with the window, glyphs do not.
constexpr int kOverlayWidth = 1024;
constexpr int kOverlayHeight = 768;

// Saves the projection matrix and installs the overlay system; loads the
// identity on the modelview matrix (not saved).
void BeginOverlay();
// Restores the projection matrix; leaves the modelview matrix selected.
void EndOverlay();
// `text` from (x, y) in the current colour with a toolkit bitmap font,
// `spacing` extra pixels after each character (see GlyphLists).
void DrawText(int x, int y, int spacing, void* font, const char* text);
// The world axes at the origin, one unit long, X red, Y green, Z blue, each
// with an arrowhead and its letter. Leaves green current.
void DrawAxes();
// Grey lines on y = 0, one unit apart, covering -n..n in X and Z, in one
// draw. Leaves grey current and the vertex array disabled.
void DrawGrid(int n);
