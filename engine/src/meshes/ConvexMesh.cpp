#include "meshes/ConvexMesh.h"

#include <algorithm>

#include "meshes/DescriptorArrays.h"
#include "meshes/MeshLimits.h"
#include "meshes/PolyhedronMass.h"

namespace {

// Below this fraction of the cube on the box diagonal the solid is flat.
constexpr double kMinRelativeVolume = 1e-7;

double CubedDiagonal(const std::vector<NxVec3>& points) {
    NxVec3 lo = points[0], hi = points[0];
    for (const NxVec3& p : points)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    const double d = (hi - lo).magnitude();
    return d * d * d;
}

}  // namespace

bool SolidMassProperties(const CookedMesh& mesh, MassProperties& props) {
    const NxU32 v = NxU32(mesh.vertices.size()), t = mesh.triangleCount();
    if (v < 4 || v > kMaxConvexVertices || t < 4 || t > 2 * v - 4) return false;
    props = PolyhedronMassProperties(mesh.vertices, mesh.triangles);
    return props.volume > kMinRelativeVolume * CubedDiagonal(mesh.vertices);
}

std::unique_ptr<ConvexMesh> ConvexMesh::create(CookedMesh mesh) {
    MassProperties props;
    if (mesh.collisionPoints.size() < 4 || !SolidMassProperties(mesh, props)) return nullptr;
    return std::unique_ptr<ConvexMesh>(new ConvexMesh(std::move(mesh), props));
}

bool ConvexMesh::saveToDesc(NxConvexMeshDesc& desc) const {
    desc.setToDefault();
    DescribeCookedMesh(data, desc);
    return true;
}

btCollisionShape* ConvexMesh::createCollisionShape() const {
    auto* shape =
        new btConvexHullShape(&data.collisionPoints[0].x, int(data.collisionPoints.size()), int(sizeof(NxVec3)));
    shape->setMargin(data.collisionMargin);
    shape->recalcLocalAabb();  // setMargin leaves the cached bounds as they were
    return shape;
}
