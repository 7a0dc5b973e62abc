// Mesh cooking: turns a mesh descriptor into the engine's cooked byte format.
#pragma once

#include "engine/NxMesh.h"
#include "engine/NxStream.h"

bool NxInitCooking(NxUserAllocator* allocator = nullptr, NxUserOutputStream* outputStream = nullptr);
void NxCloseCooking();
// False (and nothing written) for an invalid descriptor or a degenerate mesh.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
