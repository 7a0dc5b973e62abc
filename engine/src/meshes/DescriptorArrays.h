// Copies of a mesh descriptor's strided arrays, in the cooked form: packed
// points and 32-bit index triples.
#pragma once

#include <vector>

#include "engine/NxMesh.h"
#include "meshes/CookedFormat.h"

// The descriptor's points; false when any coordinate is NaN or infinite.
bool GatherPoints(const NxSimpleTriangleMesh& desc, std::vector<NxVec3>& points);
// The descriptor's triangles as 32-bit indices (16-bit ones widened when
// `sixteenBit`), with the winding reversed when `flip`; false when an index
// is not below numVertices.
bool GatherTriangles(const NxSimpleTriangleMesh& desc, bool sixteenBit, bool flip, std::vector<NxU32>& triangles);
// The other way: points the descriptor's arrays at the mesh's own packed
// points and 32-bit triangles (they live as long as the mesh) and clears its
// flags. Fields of the derived descriptor kinds are left as they are.
void DescribeCookedMesh(const CookedMesh& mesh, NxSimpleTriangleMesh& desc);
