// Sleep that never stops a body still speeding up.
//
// Bullet puts a body to sleep once it has stayed slower than its sleep
// thresholds (0.1 m/s, 0.15 rad/s by default) for the sleep delay (0.5 s),
// whatever it is doing: a cube on a 30 degree slope with friction 0.97
// tan 30 degrees, gaining 0.147 m/s every second, is slower than 0.1 m/s for
// its first 0.68 s and fell asleep 19 mm down a slope it should slide 7.35 m
// down in 10 s. After Bullet's sleep timers, each slow body's velocity and
// angular velocity are averaged over the last kSpeedUpWindow, which leaves
// the steady motion and smooths out the flicker of a body in a pile (which
// goes back and forth at several mm/s). A body whose motion, so averaged,
// rises by kSpeedUp above the lowest it has had within the last sleep delay
// is speeding up, and its timer starts again. A body at rest, flickering,
// slowing down or swinging ever less keeps its timer and sleeps as before.
//
// The motion is measured as one speed, sqrt(2 E / m) = sqrt(v.v + w.I w / m)
// (m/s, E the kinetic energy): a body speeds up when its energy grows. The
// spin of a sphere in a pile flickers freely (a point contact hardly holds
// it), and a turning rate measured on its own caught that flicker as
// speeding up; weighed by the body's inertia it counts as little as the
// energy it carries. The lowest is kept over the last delay only, not since
// the timer started: a body of a large island waits, its timer running,
// until every other body's has run too, and over seconds its flicker rises
// above any lowest so far. With both, a pile of 500 spheres that never slept
// in 25 s sleeps once its spheres stop rolling (12 s). What it assumes of
// Bullet's timers: bullet/BulletContract.h.
#pragma once

#include <array>

#include "bullet/Convert.h"
#include "step/Thresholds.h"

// A slow body's averaged motion while its sleep timer runs, and the lowest
// of it over the last sleep delay, window by window.
struct SlowSpell {
    bool running = false;         // the timer is running
    btVector3 velocity{0, 0, 0};  // m/s, averaged
    btVector3 turn{0, 0, 0};      // rad/s, averaged
    // m/s: the least motion (as above) in each of the last kSpeedUpWindows
    // windows of kSpeedUpWindow; [window] is the one running, `elapsed`
    // seconds in.
    std::array<btScalar, kSpeedUpWindows> lowest{};
    int window = 0;
    btScalar elapsed = 0;
};

// After Bullet's sleep timers, h seconds (s) after the last call: restarts
// the timer of a free body that speeds up during its slow spell (and takes
// back its wish to sleep).
void WatchSpeedingUp(btRigidBody& body, SlowSpell& spell, btScalar h);
