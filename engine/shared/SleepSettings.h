// Defaults for sleeping and spin, chosen for bodies of the demonstration's
// scale (0.2 m to 10 m, speeds up to ~20 m/s).
// Shared by the engine layer and its Bullet peer (engine/peer), so that both
// put bodies to sleep and cap their spin alike.
#pragma once

#include "engine/NxFoundation.h"

// A body slower than both thresholds for kSleepTime seconds falls asleep
// (with every body it touches). 0.1 m/s and 0.15 rad/s are well below any
// motion a viewer notices, and half a second keeps a body that merely passes
// through rest (a pendulum at the top of its swing) awake.
constexpr NxReal kSleepLinearSpeed = 0.1f;    // m/s
constexpr NxReal kSleepAngularSpeed = 0.15f;  // rad/s
constexpr NxReal kSleepTime = 0.5f;           // s

// Default cap on angular speed: 100 rad/s keeps a body's rotation per
// 1/240 s sub-step (0.42 rad) inside the range that the integrator
// represents exactly (it clamps rotations above pi/4 per step).
constexpr NxReal kDefaultMaxAngularSpeed = 100.0f;  // rad/s
