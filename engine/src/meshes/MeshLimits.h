// The sizes of mesh the engine cooks and reads back.
#pragma once

#include "meshes/CookedFormat.h"

// A convex mesh keeps at most this many hull vertices.
constexpr NxU32 kMaxConvexVertices = 256;
// A closed triangulated surface over V vertices has at most 2V - 4 triangles.
constexpr NxU32 kMaxConvexTriangles = 2 * kMaxConvexVertices - 4;
// Triangle meshes: at most 4 194 304 vertices and triangles (48 MiB each).
constexpr NxU32 kMaxMeshVertices = 1u << 22;
constexpr NxU32 kMaxMeshTriangles = 1u << 22;
// Points given to the hull computation.
constexpr NxU32 kMaxHullInputPoints = 1u << 22;

// Shrinking a hull's faces can split a vertex: the collision hull has at
// most 2F - 4 vertices for F faces.
constexpr NxU32 kMaxCollisionPoints = 2 * kMaxConvexTriangles - 4;

constexpr CookedLimits kConvexLimits{4, kMaxConvexVertices, 4, kMaxConvexTriangles, 4, kMaxCollisionPoints};
constexpr CookedLimits kTriangleMeshLimits{3, kMaxMeshVertices, 1, kMaxMeshTriangles, 0, 0};
