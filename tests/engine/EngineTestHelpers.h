// Small helpers for engine tests: a world with a ground plane, bodies made
// in one line, and stepping n frames of 1/60 s in 4 sub-steps.
#pragma once

#include "engine/NxPhysics.h"

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kG = 9.8f;

struct TestWorld {
    explicit TestWorld(bool withGround = true, NxVec3 gravity = NxVec3(0, -kG, 0));
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    void step(int frames = 1);
    // One-shape actor at `pos`: dynamic with `density` (kg/m^3) and `body`'s
    // settings, or static.
    NxActor* actor(NxShapeDesc& shape, NxVec3 pos, float density, bool dynamic = true,
                   const NxBodyDesc& body = NxBodyDesc());
    NxActor* box(NxVec3 pos, NxVec3 half, float density, bool dynamic = true);
    NxActor* sphere(NxVec3 pos, float radius, float density, bool dynamic = true);

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxActor* ground = nullptr;
};
