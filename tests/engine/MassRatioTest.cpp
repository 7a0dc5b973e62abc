// Stacks whose bodies differ a hundredfold in mass. A stack at rest is in
// equilibrium whatever the masses: each contact carries the weight above it.
// An iterative solver that passes the weight from body to body converges
// slowly when a light body carries a heavy one, which shows as the heavy
// body sinking into the light one and as the stack buckling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/TestWorld.h"

namespace {

constexpr int kLayers = 30;
constexpr float kHalf = 0.5f;  // m: 1 m cubes

struct Stack {
    const char* name;
    float (*density)(int layer);  // kg/m^3 of the cube at `layer` (0: on the ground)
};

const Stack kStacks[] = {
    {"alternating 1:100", [](int layer) { return layer % 2 ? 100.0f : 1.0f; }},
    {"graded 1 to 100 upwards", [](int layer) { return 1 + 99.0f * float(layer) / float(kLayers - 1); }},
    {"one heavy on 29 light", [](int layer) { return layer == kLayers - 1 ? 100.0f : 1.0f; }},
};

// Over 60 s, with and without sleep: no cube strays 2 cm from the line it
// was built on (a stack that buckles walks metres), and no cube sinks into
// the one below by more than 5 mm (the contacts' slop is a fraction of a
// millimetre; a heavy cube the solver fails to hold sinks centimetres).
TEST(MassRatio, StacksOfThirtyStandForAMinuteWithAndWithoutSleep) {
    for (bool sleepless : {false, true}) {
        for (const Stack& stack : kStacks) {
            SCOPED_TRACE(testing::Message() << stack.name << (sleepless ? ", sleeping off" : ", sleeping on"));
            TestWorld w({.sleeplessBodies = sleepless});
            std::vector<NxActor*> cubes;
            for (int layer = 0; layer < kLayers; ++layer)
                cubes.push_back(
                    w.box(NxVec3(0, kHalf + float(layer), 0), NxVec3(kHalf, kHalf, kHalf), stack.density(layer)));
            float sideways = 0, sink = 0;
            for (int frame = 0; frame < 60 * 60; ++frame) {
                w.step(1);
                for (int layer = 0; layer < kLayers; ++layer) {
                    const NxVec3 p = cubes[size_t(layer)]->getGlobalPosition();
                    sideways = std::max(sideways, std::hypot(p.x, p.z));
                    const float below = layer ? cubes[size_t(layer - 1)]->getGlobalPosition().y : -kHalf;
                    sink = std::max(sink, 2 * kHalf - (p.y - below));
                }
            }
            EXPECT_LT(sideways, 0.02f);
            EXPECT_LT(sink, 0.005f);
        }
    }
}

// A heavy body that touches a light one only from below its centre carries
// none of its weight on it, so the pass that holds a lower body still for
// the stacks above must not hold the light one for it. A small sphere 10
// and 100 times the mass of each sphere of a touching row on the ground, in
// the air and moving along the row at 0.5 m/s, meets the first from 1 to
// 15 cm below its centre. Nothing is rough (friction 0 everywhere) and
// every outside force is vertical, so the horizontal momentum of the lot
// stays what the small sphere brought. Held as if it rested on the row, the
// small sphere lost 2-6 % of it.
TEST(MassRatio, ABodyPressingFromBelowAnotherKeepsTheMomentum) {
    constexpr float kRadius = 0.45f, kSmallRadius = 0.15f;  // m
    constexpr int kRow = 8;
    constexpr float kSpeed = 0.5f;  // m/s
    for (float below : {0.01f, 0.05f, 0.15f}) {
        for (float ratio : {10.0f, 100.0f}) {
            SCOPED_TRACE(testing::Message() << below << " m below, masses " << ratio << ":1");
            TestWorld w;
            NxMaterial* material = w.scene->getMaterialFromIndex(0);
            material->setStaticFriction(0);
            material->setDynamicFriction(0);
            material->setRestitution(0);
            const auto density = [](float mass, float radius) {
                return NxGetUtilLib()->NxComputeSphereDensity(radius, mass);
            };
            std::vector<NxActor*> row;
            for (int i = 0; i < kRow; ++i)
                row.push_back(w.sphere(NxVec3(2 * kRadius * float(i), kRadius, 0), kRadius, density(1, kRadius)));
            // 2 cm short of touching the first, its centre `below` under the first's.
            const float x = -std::sqrt(std::pow(kRadius + kSmallRadius, 2.0f) - below * below) - 0.02f;
            NxActor* small = w.sphere(NxVec3(x, kRadius - below, 0), kSmallRadius, density(ratio, kSmallRadius));
            small->setLinearVelocity(NxVec3(kSpeed, 0, 0));
            const float before = small->getMass() * kSpeed;  // kg m/s
            // 12 frames: the small sphere meets the row (from 15 cm below it lands at the end).
            for (int frame = 0; frame < 12; ++frame) {
                w.step(1);
                float momentum = small->getMass() * small->getLinearVelocity().x;
                for (NxActor* sphere : row) momentum += sphere->getMass() * sphere->getLinearVelocity().x;
                ASSERT_NEAR(momentum, before, 1e-3f * before) << "frame " << frame;
            }
            EXPECT_GT(row.back()->getLinearVelocity().x, 0.1f * kSpeed);  // the push went along the row
        }
    }
}

}  // namespace
