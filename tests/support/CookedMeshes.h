// Meshes for tests and benchmarks: descriptors over point and index arrays,
// and cooking into memory then reading back as the engine's mesh.
#pragma once

#include <vector>

#include "engine/NxPhysics.h"

// The hull of `points` for the cooker to compute (NX_CF_COMPUTE_CONVEX).
// The descriptor points into `points`, which must outlive it.
NxConvexMeshDesc HullDesc(const std::vector<NxVec3>& points);
// A convex mesh of given triangles (`numTriangles` of `strideBytes` each).
NxConvexMeshDesc GivenDesc(const std::vector<NxVec3>& points, const void* triangles, NxU32 numTriangles,
                           NxU32 strideBytes, NxU32 flags);
NxTriangleMeshDesc TriangleDesc(const std::vector<NxVec3>& points, const void* triangles, NxU32 numTriangles,
                                NxU32 strideBytes, NxU32 flags);

// Cooks `desc` into memory and reads it back into `sdk`; null when either
// step fails. Cooking must be initialised (NxInitCooking).
NxConvexMesh* CookConvexMesh(NxPhysicsSDK& sdk, const NxConvexMeshDesc& desc);
NxTriangleMesh* CookTriangleMesh(NxPhysicsSDK& sdk, const NxTriangleMeshDesc& desc);
