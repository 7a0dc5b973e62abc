// The orbiting camera: mouse drags zoom (middle button) or orbit (left and
// right buttons), and the frame applies the result to the modelview matrix.
#pragma once

// Toolkit mouse callback: remembers where a button went down and picks the
// drag mode from the button (middle: zoom, any other: orbit).
void MouseCallback(int button, int state, int x, int y);
// Toolkit motion callback (a button is held): zoom by (1 + dy / 60) or
// orbit by 1 degree per 5 pixels, then request a redraw.
void MotionCallback(int x, int y);
// Loads the camera on the modelview matrix: translate by the zoom, then
// rotate about X, then about Y.
void ApplyCamera();
