// The demonstration's frame drawn the way it was drawn before its geometry
// was built once and kept: every sphere generated again by the toolkit on
// each call, every box as immediate-mode quads, the grid vertex by vertex,
// the text glyph by glyph through the toolkit. The frame tests compare the
// demonstration's frame with it pixel for pixel, and the frame benchmark
// times the two side by side. Not part of the demonstration.
#pragma once

// Everything DrawFrame draws, from the same globals, into the back buffer,
// without counting the frame or stepping the scene: clear, camera, actors
// and their shadows, axes and grid, mesh instances, arrows and overlay.
// Leaves the state DrawFrame leaves.
void DrawImmediateFrame();
