// Cooked meshes as raw bytes: the input is handed to the engine through a
// MemoryReadBuffer of its exact length, once as a convex mesh and once as a
// triangle mesh; whatever the engine accepts is put into a scene and stepped.
#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "cooking/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NxPhysicsSDK* sdk = CreateFuzzSdk();
    MemoryReadBuffer asConvex(data, NxU32(size));
    MemoryReadBuffer asTriangles(data, NxU32(size));
    NxConvexMesh* convex = sdk->createConvexMesh(asConvex);
    NxTriangleMesh* triangles = sdk->createTriangleMesh(asTriangles);
    if (convex != nullptr || triangles != nullptr) StepWithMeshes(sdk, convex, triangles);
    NxReleasePhysicsSDK(sdk);  // releases the meshes
    return 0;
}
