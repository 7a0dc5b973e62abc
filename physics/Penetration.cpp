#include "physics/Penetration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Kind = ShapeGeometry::Kind;

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec ToVec(const double (&v)[3]) { return {v[0], v[1], v[2]}; }
void Store(const NxVec3& v, double (&to)[3]) {
    to[0] = v.x;
    to[1] = v.y;
    to[2] = v.z;
}
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

// Half the box's extent along the unit direction n.
double Reach(const ShapeGeometry& b, const Vec& n) {
    return b.half[0] * std::fabs(Dot(ToVec(b.axis[0]), n)) + b.half[1] * std::fabs(Dot(ToVec(b.axis[1]), n)) +
           b.half[2] * std::fabs(Dot(ToVec(b.axis[2]), n));
}

// Separating axes: the two boxes' face normals and the cross products of
// their edges. The least overlap over these fifteen directions is the depth
// of two convex polyhedra; directions from nearly parallel edges are skipped
// (their face normals already cover them). The first axis that separates
// them ends the search: apart is all a negative answer says.
double BoxBox(const ShapeGeometry& a, const ShapeGeometry& b) {
    const Vec d = ToVec(b.centre) - ToVec(a.centre);
    double least = std::numeric_limits<double>::infinity();
    auto test = [&](const Vec& n) {
        least = std::min(least, Reach(a, n) + Reach(b, n) - std::fabs(Dot(d, n)));
        return least < 0;
    };
    for (const auto& n : a.axis)
        if (test(ToVec(n))) return least;
    for (const auto& n : b.axis)
        if (test(ToVec(n))) return least;
    for (const auto& p : a.axis) {
        for (const auto& q : b.axis) {
            Vec n = Cross(ToVec(p), ToVec(q));
            const double length = Length(n);
            if (length < 1e-6) continue;
            n = {n.x / length, n.y / length, n.z / length};
            if (test(n)) return least;
        }
    }
    return least;
}

double SphereBox(const ShapeGeometry& sphere, const ShapeGeometry& b) {
    const Vec d = ToVec(sphere.centre) - ToVec(b.centre);
    double outside = 0, inside = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        const double beyond = std::fabs(Dot(d, ToVec(b.axis[i]))) - b.half[i];
        if (beyond > 0) outside += beyond * beyond;
        inside = std::min(inside, -beyond);
    }
    if (outside > 0) return sphere.half[0] - std::sqrt(outside);
    return sphere.half[0] + inside;  // centre inside: out through the nearest face
}

}  // namespace

std::optional<ShapeGeometry> ReadShapeGeometry(NxShape& shape) {
    ShapeGeometry g;
    if (NxPlaneShape* plane = shape.isPlane()) {
        const NxPlane p = plane->getPlane();
        g.kind = Kind::Plane;
        Store(p.normal, g.axis[0]);
        Store(p.normal * p.d, g.centre);
        g.planeD = p.d;
        return g;
    }
    if (NxSphereShape* sphere = shape.isSphere()) {
        g.kind = Kind::Sphere;
        Store(shape.getGlobalPosition(), g.centre);
        g.half[0] = sphere->getRadius();
        return g;
    }
    if (NxBoxShape* box = shape.isBox()) {
        const NxMat34 pose = shape.getGlobalPose();
        const NxVec3 e = box->getDimensions();
        g.kind = Kind::Box;
        Store(pose.t, g.centre);
        for (int i = 0; i < 3; ++i) {
            Store(pose.M.getColumn(i), g.axis[i]);
            g.half[i] = e[i];
        }
        return g;
    }
    return std::nullopt;
}

NxVec3 WorldReach(const ShapeGeometry& shape) {
    switch (shape.kind) {
        case Kind::Plane:
            return NxVec3(INFINITY);
        case Kind::Sphere:
            return NxVec3(static_cast<float>(shape.half[0]));
        case Kind::Box:
            break;
    }
    NxVec3 reach;
    for (int k = 0; k < 3; ++k)
        reach[k] = static_cast<float>(std::fabs(shape.axis[0][k]) * shape.half[0] +
                                      std::fabs(shape.axis[1][k]) * shape.half[1] +
                                      std::fabs(shape.axis[2][k]) * shape.half[2]);
    return reach;
}

std::optional<float> PenetrationDepth(const ShapeGeometry& a, const ShapeGeometry& b) {
    if (a.kind == Kind::Plane && b.kind == Kind::Plane) return std::nullopt;
    if (b.kind == Kind::Plane) return PenetrationDepth(b, a);  // the plane, if any, first
    if (a.kind == Kind::Plane) {
        const Vec normal = ToVec(a.axis[0]);
        const double distance = Dot(normal, ToVec(b.centre)) - a.planeD;
        const double reach = b.kind == Kind::Sphere ? b.half[0] : Reach(b, normal);
        return float(reach - distance);
    }
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere)
        return float(a.half[0] + b.half[0] - Length(ToVec(a.centre) - ToVec(b.centre)));
    if (a.kind == Kind::Sphere) return float(SphereBox(a, b));
    if (b.kind == Kind::Sphere) return float(SphereBox(b, a));
    return float(BoxBox(a, b));
}

std::optional<float> PenetrationDepth(NxShape& a, NxShape& b) {
    const std::optional<ShapeGeometry> ga = ReadShapeGeometry(a), gb = ReadShapeGeometry(b);
    if (!ga || !gb) return std::nullopt;
    return PenetrationDepth(*ga, *gb);
}
