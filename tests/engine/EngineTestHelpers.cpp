/*
 * Builds a scene with fixed sub-stepping and, optionally, a static plane as ground, and lets tests
 * add one-shape actors and advance the scene frame by frame. box and sphere fill a shape
 * descriptor and hand it to actor, which gives it a body and density only when dynamic. step runs
 * simulate, flushStream and a blocking fetchResults, in that order, for each frame.
 */
#include "EngineTestHelpers.h"

TestWorld::TestWorld(bool withGround, NxVec3 gravity) {
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc sd;
    sd.gravity = gravity;
    scene = sdk->createScene(sd);
    // A sub-step of kFrame / 4 with at most 4 of them, so each frame of kFrame runs four fixed
    // sub-steps of 1/240 s.
    scene->setTiming(kFrame / 4, 4, NX_TIMESTEP_FIXED);
    if (withGround) {
        NxPlaneShapeDesc plane;
        NxActorDesc ad;
        ad.shapes.pushBack(&plane);
        ground = scene->createActor(ad);
    }
}

TestWorld::~TestWorld() { NxReleasePhysicsSDK(sdk); }

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        scene->simulate(kFrame);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
}

NxActor* TestWorld::actor(NxShapeDesc& shape, NxVec3 pos, float density, bool dynamic, const NxBodyDesc& body) {
    NxActorDesc ad;
    ad.shapes.pushBack(&shape);
    if (dynamic) {
        ad.body = &body;
        ad.density = density;
    }
    ad.globalPose.t = pos;
    return scene->createActor(ad);
}

NxActor* TestWorld::box(NxVec3 pos, NxVec3 half, float density, bool dynamic) {
    NxBoxShapeDesc shape;
    shape.dimensions = half;
    return actor(shape, pos, density, dynamic);
}

NxActor* TestWorld::sphere(NxVec3 pos, float radius, float density, bool dynamic) {
    NxSphereShapeDesc shape;
    shape.radius = radius;
    return actor(shape, pos, density, dynamic);
}
