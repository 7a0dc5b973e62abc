// Structural checks of the mesh descriptors: counts, strides and pointers.
// The numbers themselves are checked when the mesh is cooked.
#include "engine/NxMesh.h"
#include "meshes/MeshLimits.h"

namespace {

NxU32 IndexBytes(NxU32 flags) { return (flags & NX_MF_16_BIT_INDICES) ? sizeof(NxU16) : sizeof(NxU32); }

bool PointsValid(const NxSimpleTriangleMesh& d, NxU32 minVertices, NxU32 maxVertices) {
    return d.points && d.numVertices >= minVertices && d.numVertices <= maxVertices &&
           d.pointStrideBytes >= sizeof(NxVec3);
}

bool TrianglesValid(const NxSimpleTriangleMesh& d, NxU32 minTriangles, NxU32 maxTriangles) {
    if (!d.triangles || d.numTriangles < minTriangles || d.numTriangles > maxTriangles) return false;
    if (d.triangleStrideBytes < 3 * IndexBytes(d.flags)) return false;
    // 16-bit indices cannot address more vertices.
    return !(d.flags & NX_MF_16_BIT_INDICES) || d.numVertices <= 0x10000;
}

}  // namespace

bool NxConvexMeshDesc::isValid() const {
    if (flags & NX_CF_COMPUTE_CONVEX) return PointsValid(*this, 3, kMaxHullInputPoints);
    return PointsValid(*this, 4, kMaxConvexVertices) && TrianglesValid(*this, 4, kMaxConvexTriangles);
}

bool NxTriangleMeshDesc::isValid() const {
    if (heightFieldVerticalAxis != NX_NOT_HEIGHTFIELD && heightFieldVerticalAxis > NX_Z) return false;
    if (!NxIsFinite(heightFieldVerticalExtent) || !NxIsFinite(convexEdgeThreshold)) return false;
    return PointsValid(*this, 3, kMaxMeshVertices) && TrianglesValid(*this, 1, kMaxMeshTriangles);
}
