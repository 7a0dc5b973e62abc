// An OBJ model made into an engine actor: the input's last byte chooses a
// convex Mesh (dynamic or static) or a triangle-mesh Mesh, the rest is the
// model file (beside a fixed material library), which Mesh loads, scales,
// selects hull points from or gathers triangles of, cooks, reads back and
// places in a scene with a ground and a falling sphere, then steps.
#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "cooking/Mesh.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SilenceStandardOutput();
        WriteScratch("lib.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const uint8_t choice = data[size - 1];
    const std::string path = WriteScratch("model.obj", data, size - 1);

    NxPhysicsSDK* sdk = CreateFuzzSdk();
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.8f, 0);
    NxScene* scene = sdk->createScene(sceneDesc);
    NxPlaneShapeDesc ground;
    NxActorDesc groundDesc;
    groundDesc.shapes.pushBack(&ground);
    scene->createActor(groundDesc);
    NxSphereShapeDesc ball;
    NxBodyDesc ballBody;
    NxActorDesc ballDesc;
    ballDesc.shapes.pushBack(&ball);
    ballDesc.body = &ballBody;
    ballDesc.density = 1;
    ballDesc.globalPose.t = NxVec3(0.1f, 6, 0.2f);
    scene->createActor(ballDesc);

    Mesh mesh(path, NxVec3(0, 3, 0), choice & 2 ? 0.0f : 10.0f, choice & 1, sdk, scene);
    StepHalfASecond(scene);
    NxReleasePhysicsSDK(sdk);  // the scene, its actors and the meshes
    FreeObjects(nullptr);
    PrintAndFreeLibrary();
    return 0;
}
