// How deep two collision shapes overlap, from their world poses and sizes
// alone: the least distance one of them would have to move to part them.
// Independent of the engine's own contact data, so that it can judge it.
//
// A shape's world geometry is read once (ReadShapeGeometry) and measured
// against any number of others without asking the engine again; the
// NxShape form reads both and measures.
#pragma once

#include <optional>

#include "engine/NxPhysics.h"

// A shape's world geometry as of the moment it was read.
struct ShapeGeometry {
    enum class Kind { Plane, Sphere, Box } kind = Kind::Sphere;
    // Worked in double precision: the depths of interest are millimetres on
    // poses tens of metres from the origin.
    double centre[3] = {0, 0, 0};  // sphere and box centre (m); plane: its point nearest the origin
    // Box: its unit axes in world space; plane: axis[0] is its unit normal.
    double axis[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double half[3] = {0, 0, 0};  // box: half extents (m); sphere: half[0] is the radius
    double planeD = 0;           // plane: normal . p = planeD for its points p (m)
};

// The geometry of a plane, sphere or box shape; nullopt for other kinds.
std::optional<ShapeGeometry> ReadShapeGeometry(NxShape& shape);

// Half extents (m) of the world box that bounds the shape, about its
// centre; infinite for a plane.
NxVec3 WorldReach(const ShapeGeometry& shape);

// Depth (m) of the overlap of two shapes: > 0 when they interpenetrate,
// <= 0 when they are apart (then minus a lower bound of their distance, not
// the distance itself). nullopt for two planes.
std::optional<float> PenetrationDepth(const ShapeGeometry& a, const ShapeGeometry& b);
// The same read from the shapes; nullopt also for kinds other than plane,
// sphere and box.
std::optional<float> PenetrationDepth(NxShape& a, NxShape& b);
