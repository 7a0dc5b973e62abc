#include "meshes/PolyhedronMass.h"

namespace {

struct Vec3d {
    double x, y, z;
};

Vec3d Sub(const NxVec3& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

MassProperties PolyhedronMassProperties(const std::vector<NxVec3>& points, const std::vector<NxU32>& triangles) {
    MassProperties result;
    result.inertia.zero();
    if (points.empty()) return result;

    // Sums are taken about a point of the mesh, not the frame origin, so
    // that a mesh far from its origin keeps its precision.
    const Vec3d origin{points[0].x, points[0].y, points[0].z};
    double volume = 0, first[3] = {0, 0, 0}, second[3][3] = {};
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3d p = Sub(points[triangles[t]], origin);
        const Vec3d q = Sub(points[triangles[t + 1]], origin);
        const Vec3d r = Sub(points[triangles[t + 2]], origin);
        // Signed volume of the tetrahedron (origin, p, q, r).
        const double d =
            (p.x * (q.y * r.z - q.z * r.y) + p.y * (q.z * r.x - q.x * r.z) + p.z * (q.x * r.y - q.y * r.x)) / 6.0;
        const double pv[3] = {p.x, p.y, p.z}, qv[3] = {q.x, q.y, q.z}, rv[3] = {r.x, r.y, r.z};
        volume += d;
        for (int i = 0; i < 3; ++i) {
            first[i] += d * (pv[i] + qv[i] + rv[i]) / 4.0;
            for (int j = 0; j < 3; ++j) {
                const double s = pv[i] + qv[i] + rv[i], sj = pv[j] + qv[j] + rv[j];
                // Integral of x_i x_j over the tetrahedron.
                second[i][j] += d / 20.0 * (pv[i] * pv[j] + qv[i] * qv[j] + rv[i] * rv[j] + s * sj);
            }
        }
    }
    result.volume = volume;
    if (volume <= 0) return result;

    const double c[3] = {first[0] / volume, first[1] / volume, first[2] / volume};
    result.centroid.set(NxReal(origin.x + c[0]), NxReal(origin.y + c[1]), NxReal(origin.z + c[2]));
    // Second moments about the centroid, then the inertia tensor trace(C) I - C.
    double central[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) central[i][j] = second[i][j] - volume * c[i] * c[j];
    const double trace = central[0][0] + central[1][1] + central[2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) result.inertia.m[i][j] = NxReal((i == j ? trace : 0.0) - central[i][j]);
    return result;
}
