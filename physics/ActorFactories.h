// Factories that turn a few numbers into one actor of gScene. Positions are
// world coordinates (m), densities kg/m^3. The returned actor is owned by the
// scene; a null result means the scene refused the descriptor.
#pragma once

#include "engine/NxPhysics.h"

// Dynamic box: centre, half extents (m), density.
NxActor* CreateBox(NxVec3 position, NxVec3 halfExtents, float density);
// Static box: centre, half extents (m).
NxActor* CreateStaticBox(NxVec3 position, NxVec3 halfExtents);
// Dynamic sphere: centre, radius (m), density.
NxActor* CreateSphere(NxVec3 position, float radius, float density);
// Static sphere: centre, radius (m).
NxActor* CreateStaticSphere(NxVec3 position, float radius);
// Dynamic sphere whose mass is `mass` (kg).
NxActor* CreateSphereWithMass(NxVec3 position, float radius, float mass);
// Turns the actor about its own origin: axis need not be unit length, angle in degrees.
void RotateActor(NxActor* actor, NxVec3 axis, float angle);

// Capsule standing with its lowest point at `position`; density 0 makes it static.
NxActor* CreateCapsule(const NxVec3& position, float height, float radius, float density);
// A box, a capsule and a sphere in one dynamic actor at (5, 0, 0).
NxActor* CreateCompoundActor();
// Convex actors cooked from eight points around `position`; null when no mesh was made.
NxActor* CreateTruncatedPyramid(NxVec3 position, float X, float Y, float Z);
NxActor* CreateWedgeActor(NxVec3 position, float X, float Y, float Z);
// A static triangle-mesh cube of side 2; null when no mesh was made.
NxActor* CreateTriangleMeshBox(NxVec3 position);
