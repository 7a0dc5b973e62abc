// The speeds below which the engine treats motion as rest, in one place:
// each decides one thing.
#pragma once

#include <LinearMath/btScalar.h>

// Approach speed (m/s for contacts and linear joint limits, rad/s for
// angular limits) below which nothing bounces, whatever the restitution.
// Slower approaches (a body rocking at rest, an edge settling, a domino
// toppling onto its neighbour) end at rest instead; a dropped body meets the
// ground faster after 5 cm of fall.
constexpr btScalar kBounceSpeed = 1.0f;

// Tangential speed (m/s) at a contact point, when the narrow phase reports
// it, below which the two materials' static friction applies rather than
// their dynamic friction.
constexpr btScalar kStaticFrictionSpeed = 0.05f;

// Gain in a body's averaged motion (m/s: sqrt(2 E / m), step/SpeedingUp.h)
// over its lowest within the sleep delay by which it counts as speeding up
// and stays awake, a tenth of the default linear sleep threshold, and the
// time (s) over which its velocities are averaged. Any body gaining more
// than 0.025 m/s^2 is caught within the 0.5 s sleep delay (the slowest
// slider of the engine's tests gains 0.049 m/s^2; a body tipping over at
// a rad/s^2 gains a times its radius of gyration); the flicker of dominoes
// lying in a pile (back and forth at up to 7 mm/s) averages out to about a
// millimetre a second.
constexpr btScalar kSpeedUp = 0.01f;
constexpr btScalar kSpeedUpWindow = 0.1f;
// The windows over which the lowest averaged motion is kept: 0.5 s, the
// sleep delay (engine/shared/SleepSettings.h).
constexpr int kSpeedUpWindows = 5;
