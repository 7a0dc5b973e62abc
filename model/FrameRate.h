// Frame-rate measurement, called once per frame.
#pragma once

// Measurement state; all 0 at start.
extern int gFrameRateTime;      // ms of the latest call (GLUT elapsed time)
extern int gFrameRateCount;     // calls since the last measurement
extern int gFrameRateTimeBase;  // ms of the last measurement
extern float gFrameRate;        // frames per second at the last measurement

// Counts this frame and, when strictly more than 1000 ms have passed since
// the last measurement, measures the rate anew. Returns the last measured rate
// (0 before the first). Reads glutGet(GLUT_ELAPSED_TIME): glutInit must have run.
float FrameRate();

// FrameRate's step with the clock reading given, in ms.
float FrameRateAt(int elapsedMs);
