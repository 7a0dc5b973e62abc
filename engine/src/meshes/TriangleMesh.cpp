#include "meshes/TriangleMesh.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "meshes/DescriptorArrays.h"

TriangleMesh::TriangleMesh(CookedMesh mesh) : data(std::move(mesh)) {
    static_assert(sizeof(int) == sizeof(NxU32), "indices are handed to Bullet as int");
    arrays = std::make_unique<btTriangleIndexVertexArray>(
        int(data.triangleCount()), reinterpret_cast<int*>(data.triangles.data()), int(3 * sizeof(NxU32)),
        int(data.vertices.size()), &data.vertices[0].x, int(sizeof(NxVec3)));
    treeOwner = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
    edgeInfo = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(treeOwner.get(), edgeInfo.get());
}

// The tree's owner goes before the arrays it reads.
TriangleMesh::~TriangleMesh() { treeOwner.reset(); }

bool TriangleMesh::saveToDesc(NxTriangleMeshDesc& desc) const {
    desc.setToDefault();
    DescribeCookedMesh(data, desc);
    return true;
}

btCollisionShape* TriangleMesh::createCollisionShape() const {
    auto* shape = new btBvhTriangleMeshShape(arrays.get(), true, false);
    shape->setOptimizedBvh(treeOwner->getOptimizedBvh());
    shape->setTriangleInfoMap(edgeInfo.get());
    return shape;
}
