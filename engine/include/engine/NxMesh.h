// Cooked meshes and their descriptors. Meshes are made by cooking a
// descriptor into a stream (NxCooking.h) and creating the mesh from it
// (NxPhysicsSDK::createConvexMesh / createTriangleMesh).
#pragma once

#include "engine/NxFoundation.h"

enum NxMeshFlags {
    NX_MF_FLIPNORMALS = (1 << 0),
    NX_MF_16_BIT_INDICES = (1 << 1),  // triangles hold 16-bit indices
};

enum NxConvexFlags {
    NX_CF_FLIPNORMALS = (1 << 0),
    NX_CF_16_BIT_INDICES = (1 << 1),
    NX_CF_COMPUTE_CONVEX = (1 << 2),  // compute the hull of the points; triangles are ignored
};

enum NxHeightFieldAxis { NX_X = 0, NX_Y = 1, NX_Z = 2, NX_NOT_HEIGHTFIELD = 0xff };

// Vertices and triangles in the caller's memory; strides in bytes.
class NxSimpleTriangleMesh {
public:
    NxSimpleTriangleMesh() { setToDefault(); }
    void setToDefault() {
        numVertices = 0;
        numTriangles = 0;
        pointStrideBytes = 0;
        triangleStrideBytes = 0;
        points = nullptr;
        triangles = nullptr;
        flags = 0;
    }
    NxU32 numVertices;          // 0
    NxU32 numTriangles;         // 0
    NxU32 pointStrideBytes;     // bytes between points, >= 12; 0
    NxU32 triangleStrideBytes;  // bytes between triangles, >= 3 index sizes; 0
    const void* points;         // numVertices points of three floats; not owned
    const void* triangles;      // numTriangles triples of 32-bit (or 16-bit) indices; not owned
    NxU32 flags;                // NxMeshFlags / NxConvexFlags bits; 0
};

class NxConvexMeshDesc : public NxSimpleTriangleMesh {
public:
    bool isValid() const;
};

class NxTriangleMeshDesc : public NxSimpleTriangleMesh {
public:
    NxTriangleMeshDesc() { setToDefault(); }
    void setToDefault() {
        NxSimpleTriangleMesh::setToDefault();
        materialIndexStride = 0;
        materialIndices = nullptr;
        heightFieldVerticalAxis = NX_NOT_HEIGHTFIELD;
        heightFieldVerticalExtent = 0;
        convexEdgeThreshold = 0.001f;
    }
    bool isValid() const;
    NxU32 materialIndexStride;                  // 0
    const void* materialIndices;                // per-triangle materials; unused; null
    NxHeightFieldAxis heightFieldVerticalAxis;  // NX_NOT_HEIGHTFIELD
    NxReal heightFieldVerticalExtent;           // 0
    NxReal convexEdgeThreshold;                 // 0.001
};

// A convex polyhedron. saveToDesc fills the descriptor with pointers to the
// mesh's own vertices and outward, counter-clockwise 32-bit triangles, which
// live as long as the mesh.
class NxConvexMesh {
public:
    virtual bool saveToDesc(NxConvexMeshDesc& desc) const = 0;
    virtual NxU32 getReferenceCount() const = 0;  // shapes that use it

protected:
    virtual ~NxConvexMesh() {}
};

class NxTriangleMesh {
public:
    virtual bool saveToDesc(NxTriangleMeshDesc& desc) const = 0;
    virtual NxU32 getReferenceCount() const = 0;

protected:
    virtual ~NxTriangleMesh() {}
};
