// Drawing primitives shared by the shape drawers and the debug drawing:
// pose matrices, line segments, circles, oriented boxes and flat-shaded
// triangle arrays. The solids (sphere, cube, cylinder, ground square) are
// in render/UnitSolids.h.
// Positions are in the frame of the current modelview matrix.
#pragma once

#include "engine/NxPhysics.h"

// Multiplies the pose (rotation, then translation) onto the current matrix.
void SetupGLMatrix(const NxVec3& position, const NxMat33& orientation);

// A segment from p0 to p1 in `color`, `lineWidth` pixels wide, unlit.
// Leaves: lighting enabled, colour opaque white, line width `lineWidth`.
void DrawLine(const NxVec3& p0, const NxVec3& p1, const NxVec3& color, float lineWidth);

// The point of a circle (or ellipse) of the given radii at angle `a`
// (radians) in the pose's local XY plane: (rx sin a, ry cos a, 0) posed.
NxVec3 CirclePoint(const NxMat34& pose, float radiusX, float radiusY, float a);

// `segments` segments of a circle of `radius` in the pose's local XY plane,
// from local +Y towards +X; a semicircle draws the half with x >= 0.
// Each segment is a DrawLine of width 2 (and leaves what DrawLine leaves).
void DrawCircle(unsigned segments, const NxMat34& pose, const NxVec3& color, float radius, bool semicircle);

// The twelve edges of an oriented box, in world space (through DrawLine).
void DrawWireOBB(const NxBox& obb, const NxVec3& color, float lineWidth);

// Flat-shaded triangles: three 32-bit indices into `points` per triangle,
// each triangle lit with its own face normal (zero for a degenerate one).
// Expands them into two scratch buffers that only grow.
void DrawTriangleArrays(int numTriangles, const NxU32* triangles, const NxVec3* points);
// Vertices the scratch buffers of DrawTriangleArrays hold now.
int TriangleBufferCapacity();
