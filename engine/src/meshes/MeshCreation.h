// Creation of meshes from cooked streams; used by the SDK object, which
// owns the meshes and destroys them with the Destroy functions.
#pragma once

#include "engine/NxMesh.h"
#include "engine/NxStream.h"

// Null when the stream does not hold a valid cooked mesh of that kind.
NxConvexMesh* ReadConvexMesh(const NxStream& stream);
NxTriangleMesh* ReadTriangleMesh(const NxStream& stream);
void DestroyConvexMesh(NxConvexMesh* mesh);
void DestroyTriangleMesh(NxTriangleMesh* mesh);
