// Cooked meshes with a sound frame around fuzzed contents: the input chooses
// the mesh kind, the counts (a little beyond the limits too) and the points,
// indices and margin, which the engine's own writer turns into a stream with
// matching tag, version and checksums. So the fuzzer spends its time past the
// checksums, on what the reader checks after them and on what the engine
// builds from an accepted mesh (mass properties, hulls, trees, contacts).
#include <cstring>

#include "FuzzSupport.h"
#include "FuzzWorld.h"
#include "cooking/Stream.h"
#include "meshes/CookedFormat.h"

namespace {

// A coordinate: raw bits (any float, NaN and infinities included) or, more
// often, a point of a small grid where solid shapes are likely.
NxReal Coordinate(InputBytes& in, bool raw) {
    if (raw) {
        const uint32_t bits = in.Dword();
        NxReal value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return (NxReal(in.Byte()) - 128) / 32;
}

NxVec3 Point(InputBytes& in, bool raw) {
    const NxReal x = Coordinate(in, raw), y = Coordinate(in, raw), z = Coordinate(in, raw);
    return NxVec3(x, y, z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes in(data, size);
    const uint8_t flags = in.Byte();
    const bool convex = flags & 1, rawPoints = flags & 2, rawIndices = flags & 4, rawMargin = flags & 8;
    // Counts up to 300 (vertices), 520 (triangles) and 1020 (collision
    // points): just past the convex limits of 256, 508 and 1012.
    CookedMesh mesh;
    const NxU32 vertices = (in.Byte() | NxU32(in.Byte()) << 8) % 301;
    const NxU32 triangles = (in.Byte() | NxU32(in.Byte()) << 8) % 521;
    const NxU32 collisionPoints = convex ? (in.Byte() | NxU32(in.Byte()) << 8) % 1021 : 0;
    for (NxU32 i = 0; i < vertices && in.Left() > 0; ++i) mesh.vertices.push_back(Point(in, rawPoints));
    for (NxU32 i = 0; i < 3 * triangles && in.Left() > 0; ++i) {
        const NxU32 index = rawIndices ? in.Dword() : in.Byte();
        mesh.triangles.push_back(rawIndices || mesh.vertices.empty() ? index : index % NxU32(mesh.vertices.size()));
    }
    mesh.triangles.resize(mesh.triangles.size() / 3 * 3);
    mesh.collisionMargin = rawMargin ? Coordinate(in, true) : NxReal(in.Byte()) / 1000;
    for (NxU32 i = 0; i < collisionPoints && in.Left() > 0; ++i) mesh.collisionPoints.push_back(Point(in, rawPoints));

    MemoryWriteBuffer out;
    WriteCookedMesh(out, convex ? kConvexMeshTag : kTriangleMeshTag, mesh);
    MemoryReadBuffer stream(out.data, out.currentSize);
    NxPhysicsSDK* sdk = CreateFuzzSdk();
    if (convex) {
        if (NxConvexMesh* read = sdk->createConvexMesh(stream)) StepWithMeshes(sdk, read, nullptr);
    } else {
        if (NxTriangleMesh* read = sdk->createTriangleMesh(stream)) StepWithMeshes(sdk, nullptr, read);
    }
    NxReleasePhysicsSDK(sdk);
    return 0;
}
