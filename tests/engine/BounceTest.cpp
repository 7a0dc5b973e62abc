// Restitution at the edges: no bounce below the approach speed kBounceSpeed
// (1 m/s), the combined restitution above it, and fast bodies that keep it
// without passing through what they hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/TestWorld.h"

namespace {

constexpr float kRestitution = 0.5f;  // the material every body here shares: e = 0.5

// Highest rise (m) of a ball dropped from `height` above the ground after it
// first leaves it, over 3 s.
float ReboundPeak(float height) {
    TestWorld w;
    w.scene->getMaterialFromIndex(0)->setRestitution(kRestitution);
    constexpr float kRadius = 0.5f;
    NxActor* ball = w.sphere(NxVec3(0, kRadius + height, 0), kRadius, 1000);
    float peak = 0;
    bool rising = false;
    for (int frame = 0; frame < 180; ++frame) {
        w.step(1);
        // 1 mm/s: above what the solver leaves in a resting contact.
        if (ball->getLinearVelocity().y > 1e-3f) rising = true;
        if (rising) peak = std::max(peak, ball->getGlobalPosition().y - kRadius);
    }
    return peak;
}

// Above the threshold the rebound rises to e^2 h: the impact speed
// v = sqrt(2 g h) leaves at e v. The bounce acts in the sub-step in which the
// ball would reach the ground, up to one sub-step's travel v h_sub before it
// touches, and the ball leaves from there: the peak is off by at most
// (1 + e) v h_sub (15 mm for 0.3 m, 39 mm of 0.5 m for 2 m). Below the
// threshold (0.02 m: 0.63 m/s; 0.04 m: 0.89 m/s) the ball stays down, where
// Bullet's own threshold of 0.2 m/s let it rise to e^2 h.
TEST(Bounce, RisesToRestitutionSquaredTimesTheDropAboveTheBounceSpeedOnly) {
    struct Drop {
        float height;  // m
        bool bounces;  // impact speed sqrt(2 g h) above 1 m/s
    };
    for (Drop d : {Drop{2.0f, true}, Drop{0.3f, true}, Drop{0.02f, false}, Drop{0.04f, false}}) {
        const float peak = ReboundPeak(d.height);
        if (d.bounces) {
            const float impact = std::sqrt(2 * kG * d.height);
            EXPECT_NEAR(peak, kRestitution * kRestitution * d.height, (1 + kRestitution) * impact * kSubStep)
                << d.height;
        } else {
            EXPECT_LT(peak, 5e-4f) << d.height;  // the slop of a resting contact, not e^2 h
        }
    }
}

// A small sphere thrown without gravity against a static board of a
// domino's thickness (0.2 m): it leaves at e times its speed (10 %: the
// tolerance the engine promises for fast bodies) and it never sinks into the
// board. At 200 m/s it crosses 0.83 m in a sub-step, four times the board.
TEST(Bounce, FastSphereReboundsWithItsRestitutionAndNeverPassesABoard) {
    struct Throw {
        float speed;   // m/s
        float radius;  // m
    };
    for (Throw t : {Throw{50, 0.05f}, Throw{200, 0.05f}, Throw{50, 0.1f}, Throw{200, 0.1f}}) {
        TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
        w.scene->getMaterialFromIndex(0)->setRestitution(kRestitution);
        constexpr float kHalfThickness = 0.1f;
        w.box(NxVec3(0, 0, 0), NxVec3(kHalfThickness, 1, 0.5f), 0);  // a static domino
        NxActor* ball = w.sphere(NxVec3(-5, 0, 0), t.radius, 1000);
        ball->setLinearVelocity(NxVec3(t.speed, 0, 0));
        float deepest = -5;  // largest x of the ball's centre (m)
        for (int frame = 0; frame < 30; ++frame) {
            w.step(1);
            deepest = std::max(deepest, ball->getGlobalPosition().x);
        }
        const NxVec3 v = ball->getLinearVelocity();
        EXPECT_NEAR(-v.x, kRestitution * t.speed, 0.1f * kRestitution * t.speed) << t.speed << " m/s, r " << t.radius;
        EXPECT_LT(std::hypot(v.y, v.z), 0.01f * t.speed) << t.speed << " m/s, r " << t.radius;
        // Into the board by less than 1 cm at any frame's end: what the
        // split impulse lets a contact keep for a sub-step, not a body inside.
        EXPECT_LT(deepest + t.radius, -kHalfThickness + 0.01f) << t.speed << " m/s, r " << t.radius;
    }
}

}  // namespace
