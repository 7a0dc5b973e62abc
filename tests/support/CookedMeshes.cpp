/*
 * Builds mesh descriptors that point into caller-owned vertex and index arrays, and turns them
 * into engine meshes by cooking into memory and reading the result back. The descriptor builders
 * fill only counts, strides, pointers and flags, so every other field keeps the descriptor's
 * default, and the result is usable only while `points` and the triangle array live.
 */
#include "support/CookedMeshes.h"

#include "cooking/Stream.h"

NxConvexMeshDesc HullDesc(const std::vector<NxVec3>& points) {
    NxConvexMeshDesc desc;
    desc.numVertices = NxU32(points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = points.data();
    // Only points are given; the cooker computes the hull faces itself, so the triangle fields
    // stay at their defaults.
    desc.flags = NX_CF_COMPUTE_CONVEX;
    return desc;
}

NxConvexMeshDesc GivenDesc(const std::vector<NxVec3>& points, const void* triangles, NxU32 numTriangles,
                           NxU32 strideBytes, NxU32 flags) {
    NxConvexMeshDesc desc;
    desc.numVertices = NxU32(points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = points.data();
    desc.numTriangles = numTriangles;
    desc.triangleStrideBytes = strideBytes;
    desc.triangles = triangles;
    desc.flags = flags;
    return desc;
}

NxTriangleMeshDesc TriangleDesc(const std::vector<NxVec3>& points, const void* triangles, NxU32 numTriangles,
                                NxU32 strideBytes, NxU32 flags) {
    NxTriangleMeshDesc desc;
    desc.numVertices = NxU32(points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = points.data();
    desc.numTriangles = numTriangles;
    desc.triangleStrideBytes = strideBytes;
    desc.triangles = triangles;
    desc.flags = flags;
    return desc;
}

NxConvexMesh* CookConvexMesh(NxPhysicsSDK& sdk, const NxConvexMeshDesc& desc) {
    MemoryWriteBuffer out;
    // Cooking failure and creation failure both end in null, so a caller cannot tell the two
    // apart.
    if (!NxCookConvexMesh(desc, out)) return nullptr;
    MemoryReadBuffer in(out.data, out.currentSize);
    return sdk.createConvexMesh(in);
}

// Same two steps as CookConvexMesh, with the triangle-mesh cooker and reader.
NxTriangleMesh* CookTriangleMesh(NxPhysicsSDK& sdk, const NxTriangleMeshDesc& desc) {
    MemoryWriteBuffer out;
    if (!NxCookTriangleMesh(desc, out)) return nullptr;
    MemoryReadBuffer in(out.data, out.currentSize);
    return sdk.createTriangleMesh(in);
}
