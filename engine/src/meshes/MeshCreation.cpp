// Meshes read back from cooked streams; every count and index is checked
// before anything is built.
#include "meshes/MeshCreation.h"

#include "meshes/ConvexMesh.h"
#include "meshes/MeshLimits.h"
#include "meshes/TriangleMesh.h"

NxConvexMesh* ReadConvexMesh(const NxStream& stream) {
    CookedMesh mesh;
    if (!ReadCookedMesh(stream, kConvexMeshTag, kConvexLimits, mesh)) return nullptr;
    return ConvexMesh::create(std::move(mesh)).release();
}

NxTriangleMesh* ReadTriangleMesh(const NxStream& stream) {
    CookedMesh mesh;
    if (!ReadCookedMesh(stream, kTriangleMeshTag, kTriangleMeshLimits, mesh)) return nullptr;
    return new TriangleMesh(std::move(mesh));
}

void DestroyConvexMesh(NxConvexMesh* mesh) { delete static_cast<ConvexMesh*>(mesh); }
void DestroyTriangleMesh(NxTriangleMesh* mesh) { delete static_cast<TriangleMesh*>(mesh); }
