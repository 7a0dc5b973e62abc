// A small world for the mesh fuzz targets: meshes read from fuzzed bytes are
// put into a scene as actors, with a ground plane and a falling sphere, and
// stepped, so that what the reader accepted is also what the engine can use.
#pragma once

#include "engine/NxPhysics.h"

// A fresh engine; null only when the engine cannot start.
NxPhysicsSDK* CreateFuzzSdk();

// Makes a scene of the ground, the triangle mesh (static, when not null), the
// convex mesh (a dynamic actor above the ground and a static one beside it,
// when not null) and a sphere; steps it for half a second; releases it.
void StepWithMeshes(NxPhysicsSDK* sdk, NxConvexMesh* convex, NxTriangleMesh* triangles);

// Steps `scene` for half a second (30 frames of 1/60 s, 4 sub-steps each).
void StepHalfASecond(NxScene* scene);
