// A fixture that cooks meshes and reads them back through the engine, and
// the measures the tests take of a saved mesh: volume by the divergence
// theorem, plane count, closure and orientation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/NxPhysics.h"
#include "support/CookedMeshes.h"
#include "support/TestWorld.h"

struct Polyhedron {
    std::vector<NxVec3> vertices;
    std::vector<NxU32> triangles;

    double volume() const {
        double v = 0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const NxVec3 &p = vertices[triangles[t]], &q = vertices[triangles[t + 1]], &r = vertices[triangles[t + 2]];
            v += (double(p.x) * (double(q.y) * r.z - double(q.z) * r.y) +
                  double(p.y) * (double(q.z) * r.x - double(q.x) * r.z) +
                  double(p.z) * (double(q.x) * r.y - double(q.y) * r.x)) /
                 6.0;
        }
        return v;
    }
    NxVec3 normal(size_t t) const {
        const NxVec3 &p = vertices[triangles[t]], &q = vertices[triangles[t + 1]], &r = vertices[triangles[t + 2]];
        NxVec3 n = (q - p).cross(r - p);
        n.normalize();
        return n;
    }
    // Distinct face planes, normals compared to 1e-4.
    size_t planeCount() const {
        std::set<std::tuple<long, long, long>> planes;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const NxVec3 n = normal(t);
            planes.insert({std::lround(n.x * 1e4), std::lround(n.y * 1e4), std::lround(n.z * 1e4)});
        }
        return planes.size();
    }
    // Every directed edge has exactly one reverse: a closed surface wound one way.
    bool closedAndConsistent() const {
        std::map<std::pair<NxU32, NxU32>, int> edges;
        for (size_t t = 0; t < triangles.size(); t += 3)
            for (int k = 0; k < 3; ++k) ++edges[{triangles[t + k], triangles[t + (k + 1) % 3]}];
        for (const auto& [edge, count] : edges) {
            if (count != 1) return false;
            auto reverse = edges.find({edge.second, edge.first});
            if (reverse == edges.end() || reverse->second != 1) return false;
        }
        return true;
    }
    // Every triangle faces away from the mean of the vertices (an interior point).
    bool outward() const {
        NxVec3 inside;
        for (const NxVec3& v : vertices) inside += v;
        inside /= NxReal(vertices.size());
        for (size_t t = 0; t < triangles.size(); t += 3)
            if (normal(t).dot(vertices[triangles[t]] - inside) <= 0) return false;
        return true;
    }
};

inline bool Contains(const std::vector<NxVec3>& points, const NxVec3& p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

inline std::vector<NxVec3> Shifted(std::vector<NxVec3> points, const NxVec3& by) {
    for (NxVec3& p : points) p += by;
    return points;
}

template <class Desc>
Polyhedron SavedAs(const Desc& desc) {
    Polyhedron p;
    EXPECT_EQ(desc.pointStrideBytes, sizeof(NxVec3));
    EXPECT_EQ(desc.triangleStrideBytes, 3 * sizeof(NxU32));
    EXPECT_EQ(desc.flags, 0u);
    const NxVec3* points = static_cast<const NxVec3*>(desc.points);
    const NxU32* triangles = static_cast<const NxU32*>(desc.triangles);
    p.vertices.assign(points, points + desc.numVertices);
    p.triangles.assign(triangles, triangles + 3 * desc.numTriangles);
    return p;
}

// Cooking initialised for each test, and a world whose engine reads the
// meshes back (and releases them with itself).
class MeshFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(NxInitCooking()); }
    void TearDown() override { NxCloseCooking(); }

    NxConvexMesh* CreateConvex(const NxStream& stream) { return sdk->createConvexMesh(stream); }
    NxTriangleMesh* CreateTriangles(const NxStream& stream) { return sdk->createTriangleMesh(stream); }
    // Cooks into memory and reads back; null when either step fails.
    NxConvexMesh* CreateConvex(const NxConvexMeshDesc& desc) { return CookConvexMesh(*sdk, desc); }
    NxTriangleMesh* CreateTriangles(const NxTriangleMeshDesc& desc) { return CookTriangleMesh(*sdk, desc); }
    NxConvexMesh* CookHull(const std::vector<NxVec3>& points) { return CreateConvex(HullDesc(points)); }
    NxConvexMesh* CookGiven(const std::vector<NxVec3>& points, const std::vector<NxU32>& triangles, NxU32 flags) {
        return CreateConvex(GivenDesc(points, triangles.data(), NxU32(triangles.size() / 3), 12, flags));
    }
    static Polyhedron Saved(const NxConvexMesh& mesh) {
        NxConvexMeshDesc desc;
        EXPECT_TRUE(mesh.saveToDesc(desc));
        return SavedAs(desc);
    }
    static Polyhedron Saved(const NxTriangleMesh& mesh) {
        NxTriangleMeshDesc desc;
        EXPECT_TRUE(mesh.saveToDesc(desc));
        return SavedAs(desc);
    }

    TestWorld world{{.ground = false}};
    NxPhysicsSDK* sdk = world.sdk;
};
