// Two of the installed libraries at work: the engine layer drops a box onto
// the ground plane and reports where it comes to rest, and the model library
// reads an OBJ model and reports its size.
//
//   drop_box <model.obj>
#include <cstdio>

#include "engine/NxPhysics.h"
#include "model/ObjLoader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: drop_box <model.obj>\n", stderr);
        return 2;
    }

    // The engine and a scene with gravity, stepped in four fixed sub-steps per frame.
    NxPhysicsSDK* engine = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    if (!engine) {
        std::fputs("the engine refused its interface version\n", stderr);
        return 1;
    }
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.8f, 0);  // m/s^2
    NxScene* scene = engine->createScene(sceneDesc);
    scene->setTiming(1.0f / 240, 4, NX_TIMESTEP_FIXED);

    // The ground: the plane y = 0, static.
    NxPlaneShapeDesc planeDesc;
    NxActorDesc groundDesc;
    groundDesc.shapes.pushBack(&planeDesc);
    scene->createActor(groundDesc);

    // A 1 m cube of 100 kg/m^3, dropped from 3 m.
    NxBoxShapeDesc boxDesc;
    boxDesc.dimensions = NxVec3(0.5f, 0.5f, 0.5f);  // half extents, m
    NxBodyDesc bodyDesc;
    NxActorDesc boxActorDesc;
    boxActorDesc.shapes.pushBack(&boxDesc);
    boxActorDesc.body = &bodyDesc;
    boxActorDesc.density = 100;
    boxActorDesc.globalPose.t = NxVec3(0, 3, 0);
    NxActor* box = scene->createActor(boxActorDesc);

    // Three seconds in frames of 1/60 s: the fall, the landing, the rest.
    for (int frame = 0; frame < 180; ++frame) {
        scene->simulate(1.0f / 60);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    const NxVec3 rest = box->getGlobalPosition();
    std::printf("box at rest: (%.3f, %.3f, %.3f) m%s\n", rest.x, rest.y, rest.z, box->isSleeping() ? ", asleep" : "");
    NxReleasePhysicsSDK(engine);  // releases the scene and its actors

    // The model: LoadOBJ reports each mesh as it reads; then count what it holds.
    OBJ* model = LoadOBJ(argv[1], false);
    if (!model) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    size_t vertices = 0, faces = 0;
    for (const MESH* mesh : model->meshes) {
        vertices += mesh->vertices.size();
        faces += mesh->faces.size();
    }
    std::printf("model: %zu meshes, %zu vertices, %zu faces\n", model->meshes.size(), vertices, faces);
    FreeObjects(nullptr);
    return 0;
}
