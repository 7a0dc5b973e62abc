#include "meshes/ConvexHull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <limits>

#include "bullet/Convert.h"

namespace {

constexpr btScalar kCollisionMargin = 0.04f;  // m, Bullet's usual margin
constexpr btScalar kMarginClamp = 0.25f;      // of the hull's inner radius

bool HullOf(const std::vector<NxVec3>& points, CookedMesh& hull) {
    btConvexHullComputer computer;
    computer.compute(&points[0].x, int(sizeof(NxVec3)), int(points.size()), 0, 0);
    if (computer.faces.size() < 4) return false;

    // The computer snaps its input to a grid; its vertices are replaced by
    // the exact points they came from.
    hull.vertices.resize(computer.vertices.size());
    for (int i = 0; i < computer.vertices.size(); ++i) hull.vertices[i] = points[computer.original_vertex_index[i]];

    hull.triangles.clear();
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const int a = first->getSourceVertex();
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != a;
             e = e->getNextEdgeOfFace()) {
            hull.triangles.push_back(NxU32(a));
            hull.triangles.push_back(NxU32(e->getSourceVertex()));
            hull.triangles.push_back(NxU32(e->getTargetVertex()));
        }
    }
    return true;
}

// `count` of the points, each as far as possible from those picked before,
// starting with the one farthest from their mean.
std::vector<NxVec3> FarthestPoints(const std::vector<NxVec3>& points, NxU32 count) {
    NxVec3 mean;
    for (const NxVec3& p : points) mean += p;
    mean /= NxReal(points.size());
    std::vector<float> distance(points.size(), std::numeric_limits<float>::max());
    std::vector<NxVec3> picked;
    size_t next = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if ((points[i] - mean).magnitudeSquared() > (points[next] - mean).magnitudeSquared()) next = i;
    while (picked.size() < count) {
        const NxVec3 p = points[next];
        picked.push_back(p);
        for (size_t i = 0; i < points.size(); ++i)
            distance[i] = std::min(distance[i], (points[i] - p).magnitudeSquared());
        next = size_t(std::max_element(distance.begin(), distance.end()) - distance.begin());
    }
    return picked;
}

}  // namespace

bool ComputeConvexHull(const std::vector<NxVec3>& points, NxU32 maxVertices, CookedMesh& hull) {
    if (points.size() < 4 || !HullOf(points, hull)) return false;
    if (hull.vertices.size() <= maxVertices) return true;
    // Every vertex of the full hull is an extreme point of any subset that
    // holds it, so the smaller hull keeps exactly the picked vertices.
    return HullOf(FarthestPoints(hull.vertices, maxVertices), hull);
}

void ComputeCollisionHull(CookedMesh& mesh) {
    btConvexHullComputer shrunk;
    const btScalar shrink = shrunk.compute(&mesh.vertices[0].x, int(sizeof(NxVec3)), int(mesh.vertices.size()),
                                           kCollisionMargin, kMarginClamp);
    mesh.collisionPoints.clear();
    if (shrink > 0 && shrunk.vertices.size() >= 4) {
        for (int i = 0; i < shrunk.vertices.size(); ++i) mesh.collisionPoints.push_back(ToNx(shrunk.vertices[i]));
        mesh.collisionMargin = shrink;
    } else {
        mesh.collisionPoints = mesh.vertices;
        mesh.collisionMargin = 0;
    }
}
