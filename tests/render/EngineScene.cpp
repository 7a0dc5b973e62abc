/*
 * Creates a physics SDK and one scene for a test, and adds actors that each hold a single shape.
 * The constructor makes the SDK and then a scene with the given gravity, throwing
 * std::runtime_error if either step fails. The destructor releases them in the opposite order.
 * Box, Sphere, Capsule and GroundPlane each fill a stack shape descriptor and pass it to Add,
 * which wraps it in an actor descriptor and throws if the scene returns no actor.
 */
#include "EngineScene.h"

#include <stdexcept>

#include "physics/ApplicationId.h"

EngineScene::EngineScene(NxVec3 gravity) {
    sdk_ = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc(), nullptr, gApplicationId);
    if (!sdk_) throw std::runtime_error("engine creation failed");
    NxSceneDesc desc;
    desc.gravity = gravity;
    scene_ = sdk_->createScene(desc);
    if (!scene_) throw std::runtime_error("scene creation failed");
}

EngineScene::~EngineScene() {
    // The scene was created through sdk_, so it is released through sdk_ before the SDK itself
    // goes.
    sdk_->releaseScene(*scene_);
    NxReleasePhysicsSDK(sdk_);
}

NxActor* EngineScene::Add(NxShapeDesc& shape, NxVec3 position, float density) {
    NxActorDesc actorDesc;
    NxBodyDesc bodyDesc;
    actorDesc.shapes.pushBack(&shape);
    // Only a positive density attaches the body descriptor and makes the actor dynamic; zero or a
    // negative value leaves it bodiless and static.
    if (density > 0) {
        actorDesc.body = &bodyDesc;
        actorDesc.density = density;
    }
    // Only the translation is set, so the actor keeps the descriptor's default orientation.
    actorDesc.globalPose.t = position;
    NxActor* actor = scene_->createActor(actorDesc);
    if (!actor) throw std::runtime_error("actor creation failed");
    return actor;
}

NxActor* EngineScene::Box(NxVec3 position, NxVec3 halfExtents, float density) {
    NxBoxShapeDesc box;
    box.dimensions = halfExtents;
    return Add(box, position, density);
}

NxActor* EngineScene::Sphere(NxVec3 position, float radius, float density) {
    NxSphereShapeDesc sphere;
    sphere.radius = radius;
    return Add(sphere, position, density);
}

NxActor* EngineScene::Capsule(NxVec3 position, float radius, float height, float density) {
    NxCapsuleShapeDesc capsule;
    capsule.radius = radius;
    capsule.height = height;
    return Add(capsule, position, density);
}

NxActor* EngineScene::GroundPlane() {
    NxPlaneShapeDesc plane;
    // A default plane descriptor at the origin, with no density, so the ground is static.
    return Add(plane, NxVec3(0, 0, 0));
}
