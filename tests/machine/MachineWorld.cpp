/*
 * Builds the machine's physics world and probes it in world metres. StartMachineWorld creates the
 * engine, scene and ground, builds the machine, then records every wall and chute piece as a
 * WorldBox. StepFrames, ActorAt and the probes all read gScene, so they need StartMachineWorld
 * first. StopMachineWorld releases the scene and then the engine, and nulls the globals.
 */
#include "MachineWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/Machine.h"
#include "physics/PhysicsGlobals.h"

// Filled by StartMachineWorld and read through StaticBoxes. It is cleared on each start, so a
// restart does not duplicate entries.
static std::vector<WorldBox> gStaticBoxes;

// The world exactly as start-up makes it: 1/240 s sub-steps, four per
// frame, the default material at restitution 0.5 and friction 0.5, and the
// ground plane y = 0 as the scene's first actor.
void StartMachineWorld()
{
    gPhysicsSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc(), nullptr,
                                     "6a1f3c2e-9b4d-4e7a-8c5f-0d2b7e9a4c13");
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.8f, 0);
    sceneDesc.simType = NX_SIMULATION_SW;
    gScene = gPhysicsSDK->createScene(sceneDesc);
    gScene->setTiming(gTimeStep / 4, 4, NX_TIMESTEP_FIXED);
    NxMaterial* material = gScene->getMaterialFromIndex(0);
    material->setRestitution(0.5f);
    material->setStaticFriction(0.5f);
    material->setDynamicFriction(0.5f);
    NxPlaneShapeDesc planeDesc;
    NxActorDesc actorDesc;
    actorDesc.shapes.pushBack(&planeDesc);
    gScene->createActor(actorDesc);

    BuildMachine();

    gStaticBoxes.clear();
    // kWallCount walls from kFirstWall, then three pieces per chute (floor, left wall, right
    // wall). For example, kChute[1] = 68 gives actors 68, 69 and 70.
    for (int first : {Machine::kFirstWall, Machine::kChute[0], Machine::kChute[1], Machine::kChute[2]}) {
        const int count = first == Machine::kFirstWall ? Machine::kWallCount : 3;
        for (int i = first; i < first + count; ++i) {
            // Each of these actors' first shape is taken to be a box.
            NxShape* shape = ActorAt(i)->getShapes()[0];
            gStaticBoxes.push_back({i, shape->getGlobalPose(), shape->isBox()->getDimensions()});
        }
    }
}

void StopMachineWorld()
{
    // The scene belongs to the engine, so it is released before the engine.
    if (gPhysicsSDK && gScene) gPhysicsSDK->releaseScene(*gScene);
    if (gPhysicsSDK) NxReleasePhysicsSDK(gPhysicsSDK);
    gScene = nullptr;
    gPhysicsSDK = nullptr;
    gSelectedActor = nullptr;
}

void StepFrames(int frames)
{
    for (int f = 0; f < frames; ++f) {
        gScene->simulate(gTimeStep);
        gScene->flushStream();
        // Polls without blocking until the rigid-body results arrive, so one frame ends before the
        // next simulate call.
        while (!gScene->fetchResults(NX_RIGID_BODY_FINISHED, false)) {
        }
    }
}

NxActor* ActorAt(int index) { return gScene->getActors()[index]; }

float TiltOf(NxActor* actor)
{
    const float up = actor->getGlobalOrientation().getColumn(1).y;
    // The clamp keeps rounding past ±1 from making acos return NaN. Upright gives 0; lying on its
    // side gives π/2.
    return std::acos(std::clamp(up, -1.0f, 1.0f));
}

float LowestPointOf(NxActor* actor)
{
    // Stays INFINITY when the actor has no box or sphere shape.
    float lowest = INFINITY;
    for (NxU32 s = 0; s < actor->getNbShapes(); ++s) {
        NxShape* shape = actor->getShapes()[s];
        if (NxSphereShape* sphere = shape->isSphere()) {
            lowest = std::min(lowest, shape->getGlobalPosition().y - sphere->getRadius());
        } else if (NxBoxShape* box = shape->isBox()) {
            const NxMat34 pose = shape->getGlobalPose();
            const NxVec3 e = box->getDimensions();
            // Lowest corner: the centre minus the half extents along each axis's downward side.
            float y = pose.t.y;
            // For an unrotated box only column 1 has y = 1, so the result is centre.y minus e.y.
            for (int a = 0; a < 3; ++a) y -= std::fabs(pose.M.getColumn(a).y) * e[a];
            lowest = std::min(lowest, y);
        }
    }
    return lowest;
}

const WorldBox* StaticBoxes(int& count)
{
    count = int(gStaticBoxes.size());
    // The pointer is valid until the next StartMachineWorld.
    return gStaticBoxes.data();
}

// Slab test in the box's own frame.
bool SegmentTouchesBox(const WorldBox& box, const NxVec3& a, const NxVec3& b)
{
    const NxVec3 p = box.pose.multiplyByInverseRT(a);
    const NxVec3 d = box.pose.multiplyByInverseRT(b) - p;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float e = box.halfExtents[i];
        // The segment is parallel to this slab, so it touches the box only if it already lies
        // within the slab.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(p[i]) > e) return false;
            continue;
        }
        // For example, p = -2, d = 4 and e = 1 give ta = 0.25 and tb = 0.75.
        float ta = (-e - p[i]) / d[i], tb = (e - p[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

float DistanceToBox(const NxVec3& point, const NxMat34& pose, const NxVec3& halfExtents)
{
    const NxVec3 p = pose.multiplyByInverseRT(point);
    NxVec3 outside;
    // For example, p = (2, 0, 0) with half extents of 1 gives outside = (1, 0, 0), so the distance
    // is 1.
    for (int i = 0; i < 3; ++i) outside[i] = std::max(std::fabs(p[i]) - halfExtents[i], 0.0f);
    return outside.magnitude();
}
