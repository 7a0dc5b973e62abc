// Debug geometry not tied to an actor's shapes: arrows, triangles,
// ellipses, wire spheres and capsules, reported meshes and particle clouds.
// Positions are world coordinates under the current modelview matrix.
#pragma once

#include <array>

#include "engine/NxDebugData.h"
#include "engine/NxPhysics.h"

// Length of an arrow head along the shaft and of each barb sideways (m).
constexpr float kArrowHeadSize = 0.15f;

// The arrow's ten line end points: the shaft from `from` to `to`, then four
// barbs from the tip to points 0.15 back along the shaft and 0.15 aside.
std::array<NxVec3, 10> ArrowShape(const NxVec3& from, const NxVec3& to);
// The arrow in `color`, 3 pixels wide. Leaves lighting DISABLED, the colour
// opaque white and the line width at 1.
void DrawArrow(const NxVec3& from, const NxVec3& to, const NxVec3& color);

// A filled, unlit triangle. Leaves lighting enabled, colour opaque white.
void DrawTriangle(const NxVec3& p0, const NxVec3& p1, const NxVec3& p2, const NxVec3& color);

// An ellipse with radii along the pose's local X and Y, as DrawCircle draws
// a circle (segments of DrawLine, width 2).
void DrawEllipse(unsigned segments, const NxMat34& pose, const NxVec3& color, float radiusX, float radiusY,
                 bool semicircle);

// Circles of `radius` in the world XY, YZ and ZX planes around `centre`.
void DrawWireSphereAt(const NxVec3& centre, float radius, const NxVec3& color);

// A capsule between two end points (the cap centres).
struct CapsuleSegment {
    NxVec3 p0;
    NxVec3 p1;
    float radius;  // m
};
// The pose whose local Y runs along p0 - p1, centred between the end points;
// the identity rotation when they coincide.
NxMat34 CapsuleSegmentPose(const CapsuleSegment& capsule);
// The wireframe DrawWireCapsule draws, for a capsule between two points.
void DrawWireCapsuleSegment(const CapsuleSegment& capsule, const NxVec3& color);

// A solid capsule along the current matrix's Y axis, cap centres at
// y = +-height/2. Leaves `color` current.
void DrawCapsuleGeometry(const NxVec3& color, float radius, float height);

// The reported triangles, lit, with an optional flat shadow on y = 0
// (which leaves lighting enabled and the colour opaque white).
void DrawMeshData(const NxMeshDataSource& object, bool shadows);
// The reported particles as 5-pixel points in the current colour; nothing
// when no count is reported or it is 0. Leaves every GL attribute as it was.
void DrawParticles(const NxParticleSource& object);
