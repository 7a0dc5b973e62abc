#include "FuzzWorld.h"

NxPhysicsSDK* CreateFuzzSdk() { return NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION); }

void StepHalfASecond(NxScene* scene) {
    scene->setTiming(1.0f / 240, 4, NX_TIMESTEP_FIXED);
    for (int frame = 0; frame < 30; ++frame) {
        scene->simulate(1.0f / 60);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
}

void StepWithMeshes(NxPhysicsSDK* sdk, NxConvexMesh* convex, NxTriangleMesh* triangles) {
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.8f, 0);
    NxScene* scene = sdk->createScene(sceneDesc);
    if (scene == nullptr) return;

    NxPlaneShapeDesc ground;
    NxActorDesc groundDesc;
    groundDesc.shapes.pushBack(&ground);
    scene->createActor(groundDesc);

    if (triangles != nullptr) {
        NxTriangleMeshShapeDesc shape;
        shape.meshData = triangles;
        NxActorDesc actor;
        actor.shapes.pushBack(&shape);
        scene->createActor(actor);
    }
    if (convex != nullptr) {
        for (bool dynamic : {true, false}) {
            NxConvexShapeDesc shape;
            shape.meshData = convex;
            NxBodyDesc body;
            NxActorDesc actor;
            actor.shapes.pushBack(&shape);
            if (dynamic) {
                actor.body = &body;
                actor.density = 1;
            }
            actor.globalPose.t = dynamic ? NxVec3(0, 2, 0) : NxVec3(3, 0, 0);
            scene->createActor(actor);
        }
    }
    NxSphereShapeDesc ball;
    ball.radius = 0.5f;
    NxBodyDesc ballBody;
    NxActorDesc ballDesc;
    ballDesc.shapes.pushBack(&ball);
    ballDesc.body = &ballBody;
    ballDesc.density = 1;
    ballDesc.globalPose.t = NxVec3(0.2f, 4, 0.1f);
    scene->createActor(ballDesc);

    StepHalfASecond(scene);
    sdk->releaseScene(*scene);
}
