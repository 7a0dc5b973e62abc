#include "physics/Penetration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Worked in double precision: the depths of interest are millimetres on
// poses tens of metres from the origin.
struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec ToVec(const NxVec3& v) { return {v.x, v.y, v.z}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

struct Box {
    Vec centre;
    Vec axis[3];  // unit, world
    double half[3];
};

Box BoxOf(NxShape& shape, NxBoxShape& box) {
    const NxMat34 pose = shape.getGlobalPose();
    const NxVec3 e = box.getDimensions();
    Box b;
    b.centre = ToVec(pose.t);
    for (int i = 0; i < 3; ++i) {
        b.axis[i] = ToVec(pose.M.getColumn(i));
        b.half[i] = e[i];
    }
    return b;
}

// Half the box's extent along the unit direction n.
double Reach(const Box& b, const Vec& n) {
    return b.half[0] * std::fabs(Dot(b.axis[0], n)) + b.half[1] * std::fabs(Dot(b.axis[1], n)) +
           b.half[2] * std::fabs(Dot(b.axis[2], n));
}

// Separating axes: the two boxes' face normals and the cross products of
// their edges. The least overlap over these fifteen directions is the depth
// of two convex polyhedra; directions from nearly parallel edges are skipped
// (their face normals already cover them).
double BoxBox(const Box& a, const Box& b) {
    const Vec d = b.centre - a.centre;
    double least = std::numeric_limits<double>::infinity();
    auto test = [&](const Vec& n) { least = std::min(least, Reach(a, n) + Reach(b, n) - std::fabs(Dot(d, n))); };
    for (const Vec& n : a.axis) test(n);
    for (const Vec& n : b.axis) test(n);
    for (const Vec& p : a.axis) {
        for (const Vec& q : b.axis) {
            Vec n = Cross(p, q);
            const double length = Length(n);
            if (length < 1e-6) continue;
            n = {n.x / length, n.y / length, n.z / length};
            test(n);
        }
    }
    return least;
}

double SphereBox(const Vec& centre, double radius, const Box& b) {
    const Vec d = centre - b.centre;
    double local[3], outside = 0, inside = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        local[i] = Dot(d, b.axis[i]);
        const double beyond = std::fabs(local[i]) - b.half[i];
        if (beyond > 0) outside += beyond * beyond;
        inside = std::min(inside, -beyond);
    }
    if (outside > 0) return radius - std::sqrt(outside);
    return radius + inside;  // centre inside: out through the nearest face
}

double PlaneDistance(const NxPlane& plane, const Vec& p) { return Dot(ToVec(plane.normal), p) - plane.d; }

}  // namespace

std::optional<float> PenetrationDepth(NxShape& a, NxShape& b) {
    NxPlaneShape* planeA = a.isPlane();
    NxPlaneShape* planeB = b.isPlane();
    NxSphereShape* sphereA = a.isSphere();
    NxSphereShape* sphereB = b.isSphere();
    NxBoxShape* boxA = a.isBox();
    NxBoxShape* boxB = b.isBox();
    if (!planeA && !sphereA && !boxA) return std::nullopt;
    if (!planeB && !sphereB && !boxB) return std::nullopt;
    if (planeA && planeB) return std::nullopt;

    if (planeB) return PenetrationDepth(b, a);  // the plane, if any, first
    if (planeA) {
        const NxPlane plane = planeA->getPlane();
        if (sphereB) return float(sphereB->getRadius() - PlaneDistance(plane, ToVec(b.getGlobalPosition())));
        const Box box = BoxOf(b, *boxB);
        return float(Reach(box, ToVec(plane.normal)) - PlaneDistance(plane, box.centre));
    }
    if (sphereA && sphereB) {
        const double apart = Length(ToVec(a.getGlobalPosition()) - ToVec(b.getGlobalPosition()));
        return float(sphereA->getRadius() + sphereB->getRadius() - apart);
    }
    if (sphereA) return float(SphereBox(ToVec(a.getGlobalPosition()), sphereA->getRadius(), BoxOf(b, *boxB)));
    if (sphereB) return float(SphereBox(ToVec(b.getGlobalPosition()), sphereB->getRadius(), BoxOf(a, *boxA)));
    return float(BoxBox(BoxOf(a, *boxA), BoxOf(b, *boxB)));
}

std::optional<float> BoundingRadius(NxShape& shape) {
    if (shape.isPlane()) return std::numeric_limits<float>::infinity();
    if (NxSphereShape* sphere = shape.isSphere()) return sphere->getRadius();
    if (NxBoxShape* box = shape.isBox()) return box->getDimensions().magnitude();
    return std::nullopt;
}
