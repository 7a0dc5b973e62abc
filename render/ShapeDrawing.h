// Solid and wireframe drawing of single engine shapes, read from the engine
// at the moment of drawing (kind, global pose, dimensions, mesh data). The
// solid spheres, boxes, capsules, wheels and the ground are the solids of
// render/UnitSolids.h placed by the shape's pose and size, so a shape and
// its shadow are drawn from geometry built once.
//
// Solid drawers expect the caller to have made the colour current; they
// leave the colour, lighting and matrices as they found them, except
// DrawPlane (colour opaque white, lighting enabled). Wireframe drawers draw
// through DrawLine, which leaves lighting enabled, the colour opaque white
// and the line width at 2.
#pragma once

#include "engine/NxPhysics.h"

// Solid form by kind: plane, sphere, box, capsule, wheel, convex, triangle
// mesh; any other kind draws nothing. `color` is the current colour.
void DrawShape(NxShape* shape, const NxVec3& color);
// Wireframe form by kind in `color`; planes and wheels have none.
void DrawWireShape(NxShape* shape, const NxVec3& color);

// The pose DrawPlane gives the ground square: local Y along the plane's unit
// normal, origin at the plane's point nearest the world origin.
NxMat34 PlanePose(const NxPlane& plane);

// A 2048 x 2048 square in (0.1, 0.2, 0.3), unlit, 0.1 below the plane.
// Leaves lighting enabled and the colour opaque white.
void DrawPlane(NxShape* shape);
void DrawSphere(NxShape* shape);
void DrawBox(NxShape* shape);
void DrawCapsule(NxShape* shape);
// A disc of radius r and width r, axle along local X; nothing for a non-wheel.
void DrawWheel(NxShape* shape);
void DrawConvex(NxShape* shape);
// Uses the NxTriangleMeshDesc that the shape's userData points to; nothing when null.
void DrawTriangleMesh(NxShape* shape);

// The three great circles of the sphere in its local XY, YZ and ZX planes.
void DrawWireSphere(NxShape* shape, const NxVec3& color);
void DrawWireBox(NxShape* shape, const NxVec3& color, float lineWidth);
void DrawWireCapsule(NxShape* shape, const NxVec3& color);
// A capsule of radius r whose cap centres lie at local y = +-h/2 of `pose`:
// its axis, four side lines, the two rims and four arches over the caps.
void DrawWireCapsuleAtPose(const NxMat34& pose, float r, float h, const NxVec3& color);
void DrawWireConvex(NxShape* shape, const NxVec3& color);
void DrawWireTriangleMesh(NxShape* shape, const NxVec3& color);
