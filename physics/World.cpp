#include "physics/World.h"

#include <cstdio>
#include <cstdlib>

#include "physics/ApplicationId.h"
#include "physics/Machine.h"
#include "physics/PhysicsGlobals.h"

namespace {

// The interface version requested from the engine. The test build
// physics_demo_engine_fault defines PHYSICS_DEMO_REQUEST_REFUSED_VERSION so
// that the engine refuses the request and the failure path runs for real.
#ifdef PHYSICS_DEMO_REQUEST_REFUSED_VERSION
constexpr NxU32 kRequestedSdkVersion = NX_PHYSICS_SDK_VERSION + 1;
#else
constexpr NxU32 kRequestedSdkVersion = NX_PHYSICS_SDK_VERSION;
#endif

// Sub-steps per frame step: the scene advances gTimeStep in steps of gTimeStep / 4.
constexpr NxU32 kSubStepsPerFrame = 4;

}  // namespace

void InitPhysics() {
    gPhysicsSDK =
        NxCreatePhysicsSDK(kRequestedSdkVersion, nullptr, nullptr, NxPhysicsSDKDesc(), nullptr, gApplicationId);
    if (!gPhysicsSDK) {
        std::fputs("Error creating physics device.\n", stderr);
        std::fputs("Exiting...\n", stderr);
        std::exit(1);
    }

    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0.0f, -9.8f, 0.0f);
    sceneDesc.simType = NX_SIMULATION_SW;
    // The descriptor is constant and valid, so the scene is not tested for null.
    gScene = gPhysicsSDK->createScene(sceneDesc);
    gScene->setTiming(gTimeStep / kSubStepsPerFrame, kSubStepsPerFrame, NX_TIMESTEP_FIXED);

    NxMaterial* defaultMaterial = gScene->getMaterialFromIndex(0);
    defaultMaterial->setRestitution(0.5f);
    defaultMaterial->setStaticFriction(0.5f);
    defaultMaterial->setDynamicFriction(0.5f);

    // The ground: the plane y = 0, the scene's first actor.
    NxPlaneShapeDesc planeDesc;
    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&planeDesc);
    gScene->createActor(actorDesc);

    BuildMachine();
}

void ReleasePhysics() {
    if (gPhysicsSDK && gScene) gPhysicsSDK->releaseScene(*gScene);
    if (gPhysicsSDK) NxReleasePhysicsSDK(gPhysicsSDK);
}
