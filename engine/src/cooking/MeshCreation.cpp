// Placeholder until mesh cooking lands: no stream holds a mesh yet.
#include "cooking/MeshCreation.h"

NxConvexMesh* ReadConvexMesh(const NxStream&) { return nullptr; }
NxTriangleMesh* ReadTriangleMesh(const NxStream&) { return nullptr; }
void DestroyConvexMesh(NxConvexMesh*) {}
void DestroyTriangleMesh(NxTriangleMesh*) {}
