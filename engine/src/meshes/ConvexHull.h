// Convex hulls of point clouds, for cooking convex meshes.
#pragma once

#include <vector>

#include "meshes/CookedFormat.h"

// The hull of `points` as outward, counter-clockwise triangles over the
// exact input points (planar faces are fanned), with at most `maxVertices`
// vertices: a larger hull is replaced by the hull of `maxVertices` of its
// vertices picked by farthest-point sampling. False when the points span no
// volume (fewer than four hull faces).
bool ComputeConvexHull(const std::vector<NxVec3>& points, NxU32 maxVertices, CookedMesh& hull);

// Fills the mesh's collision hull: its hull with every face moved in by the
// collision margin (0.04 m, at most a quarter of the hull's inner radius),
// so that the shrunk hull plus the margin around it is the mesh again. A
// hull too thin to shrink keeps its own vertices and a margin of 0.
void ComputeCollisionHull(CookedMesh& mesh);
