// ComputeFaceNormals: one unit normal per face, by the corners' winding.
#include <gtest/gtest.h>

#include <cmath>

#include "model/FaceNormals.h"

namespace {

MESH Mesh(std::vector<VERT> vertices, std::vector<std::vector<int>> faces) {
    MESH mesh;
    mesh.vertices = std::move(vertices);
    for (auto& indices : faces) {
        FACE face;
        face.count = static_cast<int>(indices.size());
        face.vertIndices = std::move(indices);
        mesh.faces.push_back(face);
    }
    return mesh;
}

void ExpectNormal(const VERT& n, float x, float y, float z) {
    EXPECT_FLOAT_EQ(n.x, x);
    EXPECT_FLOAT_EQ(n.y, y);
    EXPECT_FLOAT_EQ(n.z, z);
}

TEST(FaceNormals, CounterClockwiseFacesPointTowardsViewerAndAreUnit) {
    MESH mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}}, {{0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {1, 2, 3, 0}});
    mesh.normals.assign(7, VERT{9, 9, 9});
    ComputeFaceNormals(&mesh);
    ASSERT_EQ(mesh.normals.size(), 4u);
    ExpectNormal(mesh.normals[0], 0, 0, 1);
    ExpectNormal(mesh.normals[1], 0, 0, -1);
    ExpectNormal(mesh.normals[2], 0, 1, 0);
    const float s = 1.0f / std::sqrt(1 + 1 + 1.0f / 9);
    ExpectNormal(mesh.normals[3], s, s, s / 3);  // only the first three corners count
}

TEST(FaceNormals, DegenerateAndShortFacesGetZero) {
    MESH mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 1}, {}, {0, 1, 7}, {-1, 0, 1}});
    mesh.faces[1].count = 5;  // a count beyond its indices reads nothing past them
    ComputeFaceNormals(&mesh);
    ASSERT_EQ(mesh.normals.size(), 5u);
    for (const VERT& n : mesh.normals) ExpectNormal(n, 0, 0, 0);
}

TEST(FaceNormals, EveryMeshOfAnObject) {
    MESH* a = new MESH(Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}}));
    MESH* b = new MESH(Mesh({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 2}}));
    OBJ object;
    object.meshes = {a, nullptr, b};
    ComputeObjectFaceNormals(&object);
    EXPECT_EQ(a->normals.size(), 2u);
    ASSERT_EQ(b->normals.size(), 1u);
    ExpectNormal(b->normals[0], -1, 0, 0);
    delete a;
    delete b;
}

}  // namespace
