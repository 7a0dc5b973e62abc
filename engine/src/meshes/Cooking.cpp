// Cooking: a mesh descriptor checked, turned into the cooked mesh (for a
// convex mesh, its hull) and written in the engine's cooked format.
#include "engine/NxCooking.h"

#include "meshes/ConvexHull.h"
#include "meshes/ConvexMesh.h"
#include "meshes/CookedFormat.h"
#include "meshes/DescriptorArrays.h"
#include "meshes/MeshLimits.h"

// Cooking keeps no state between calls: there is nothing to set up or tear
// down, and cooking works whether or not these were called.
bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*) { return true; }
void NxCloseCooking() {}

bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    std::vector<NxVec3> points;
    if (!GatherPoints(desc, points)) return false;

    CookedMesh mesh;
    if (desc.flags & NX_CF_COMPUTE_CONVEX) {
        if (!ComputeConvexHull(points, kMaxConvexVertices, mesh)) return false;
    } else {
        mesh.vertices = std::move(points);
        if (!GatherTriangles(desc, desc.flags & NX_CF_16_BIT_INDICES, desc.flags & NX_CF_FLIPNORMALS, mesh.triangles))
            return false;
    }
    // The same test the reader applies: a cooked mesh always reads back.
    MassProperties props;
    if (!SolidMassProperties(mesh, props)) return false;
    ComputeCollisionHull(mesh);
    WriteCookedMesh(stream, kConvexMeshTag, mesh);
    return true;
}

bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    CookedMesh mesh;
    if (!GatherPoints(desc, mesh.vertices)) return false;
    if (!GatherTriangles(desc, desc.flags & NX_MF_16_BIT_INDICES, desc.flags & NX_MF_FLIPNORMALS, mesh.triangles))
        return false;
    WriteCookedMesh(stream, kTriangleMeshTag, mesh);
    return true;
}
