#include "JointWorld.h"

#include <cmath>

#include "physics/PhysicsGlobals.h"

JointWorld::JointWorld(NxVec3 gravity, bool withGround) {
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc sd;
    sd.gravity = gravity;
    scene = sdk->createScene(sd);
    scene->setTiming(kFrame / 4, 4, NX_TIMESTEP_FIXED);
    if (withGround) {
        NxPlaneShapeDesc plane;
        NxActorDesc ad;
        ad.shapes.pushBack(&plane);
        scene->createActor(ad);
    }
    gScene = scene;
}

JointWorld::~JointWorld() {
    gScene = nullptr;
    NxReleasePhysicsSDK(sdk);
}

void JointWorld::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        scene->simulate(kFrame);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
}

namespace {

NxActor* MakeActor(NxScene* scene, NxShapeDesc& shape, NxVec3 centre, float density) {
    NxBodyDesc body;
    body.angularDamping = 0;
    NxActorDesc ad;
    ad.shapes.pushBack(&shape);
    if (density > 0) {
        ad.body = &body;
        ad.density = density;
    }
    ad.globalPose.t = centre;
    return scene->createActor(ad);
}

}  // namespace

NxActor* JointWorld::box(NxVec3 centre, NxVec3 halfExtents, float density) {
    NxBoxShapeDesc shape;
    shape.dimensions = halfExtents;
    return MakeActor(scene, shape, centre, density);
}

NxActor* JointWorld::sphere(NxVec3 centre, float radius, float density) {
    NxSphereShapeDesc shape;
    shape.radius = radius;
    return MakeActor(scene, shape, centre, density);
}

float AngleBetween(NxVec3 a, NxVec3 b) {
    return std::atan2(a.cross(b).magnitude(), a.dot(b));
}

float AngleAbout(const NxVec3& axis, NxVec3 a, NxVec3 b) {
    a -= axis * axis.dot(a);
    b -= axis * axis.dot(b);
    return std::atan2(axis.dot(a.cross(b)), a.dot(b));
}
