// A cooked convex mesh: outward counter-clockwise triangles over its hull
// vertices, the exact mass properties of the solid, and the points of its
// collision hull. Owned by the SDK object; shapes refer to it.
#pragma once

#include <memory>

#include "collision/MeshShapeSource.h"
#include "cooking/CookedFormat.h"
#include "engine/NxMesh.h"

// The mass properties of the solid the mesh bounds; false when its counts
// are not those of a closed convex surface (4 <= V <= 256, 4 <= T <= 2V - 4)
// or it encloses no volume (flat, inside-out or open).
bool SolidMassProperties(const CookedMesh& mesh, MassProperties& props);

class ConvexMesh final : public NxConvexMesh, public ConvexMeshSource {
public:
    // Null when SolidMassProperties refuses the mesh.
    static std::unique_ptr<ConvexMesh> Create(CookedMesh mesh);
    ~ConvexMesh() override = default;

    bool saveToDesc(NxConvexMeshDesc& desc) const override;
    NxU32 getReferenceCount() const override { return NxU32(shapeReferences); }

    // A btConvexHullShape over the hull shrunk by its margin, so that hull
    // plus margin is the mesh itself and a resting mesh does not float.
    btCollisionShape* createCollisionShape() const override;
    MassProperties massProperties() const override { return mass; }

    const CookedMesh& cooked() const { return data; }

private:
    ConvexMesh(CookedMesh mesh, const MassProperties& props);

    CookedMesh data;
    MassProperties mass;
    btAlignedObjectArray<btVector3> collisionPoints;  // the shrunk hull
    btScalar collisionMargin = 0;                     // m
};
