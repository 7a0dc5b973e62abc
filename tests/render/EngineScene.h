// A scene of the engine layer for drawing tests: made per test, released
// after it. Actors are built straight from descriptors so that the drawers
// are tested against the engine alone.
#pragma once

#include "engine/NxPhysics.h"

class EngineScene {
public:
    explicit EngineScene(NxVec3 gravity = NxVec3(0, 0, 0));
    ~EngineScene();
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    NxScene& scene() { return *scene_; }
    NxPhysicsSDK& sdk() { return *sdk_; }

    // One shape in one actor at `position`; `density` 0 makes it static.
    NxActor* Add(NxShapeDesc& shape, NxVec3 position, float density = 0);
    NxActor* Box(NxVec3 position, NxVec3 halfExtents, float density = 0);
    NxActor* Sphere(NxVec3 position, float radius, float density = 0);
    NxActor* Capsule(NxVec3 position, float radius, float height, float density = 0);
    NxActor* GroundPlane();

private:
    NxPhysicsSDK* sdk_ = nullptr;
    NxScene* scene_ = nullptr;
};
