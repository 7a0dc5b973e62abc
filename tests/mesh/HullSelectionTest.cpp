// selectHullPoints: how many vertices each axis takes, which ones, in which
// order, and the extents line; and the cooker's 255-point limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cooking/Mesh.h"
#include "model/ObjLoader.h"
#include "support/ConsoleCapture.h"
#include "support/TestWorld.h"

namespace {

// A Mesh whose constructor built nothing (the file does not exist), for
// calling the selection and the actor builders directly.
Mesh EmptyMesh() {
    ConsoleCapture quiet;
    return Mesh("no such file.obj", NxVec3(0, 0, 0), 1, true, nullptr, nullptr);
}

OBJ Model(const std::vector<VERT>& vertices) {
    OBJ object;
    MESH* mesh = new MESH;
    mesh->vertices = vertices;
    object.meshes.push_back(mesh);
    return object;
}

struct Selection {
    std::vector<NxVec3> points;
    std::string console;
};

Selection Select(OBJ& object) {
    Mesh mesh = EmptyMesh();
    ConsoleCapture console;
    Selection s{mesh.selectHullPoints(&object), ""};
    s.console = console.Text();
    for (MESH* m : object.meshes) delete m;
    return s;
}

void ExpectPoint(const NxVec3& p, const VERT& v) {
    EXPECT_EQ(p.x, v.x);
    EXPECT_EQ(p.y, v.y);
    EXPECT_EQ(p.z, v.z);
}

TEST(HullSelection, SharesFollowExtentsAndXTakesTheRemainder) {
    // Ten vertices with x = i / 3 (extent 3), y = 0 (extent 0) and z a
    // permutation of k / 9 (extent 1), all distinct, so the orders are known.
    const int zOrder[10] = {4, 9, 0, 6, 2, 8, 1, 7, 3, 5};
    std::vector<VERT> v(10);
    for (int i = 0; i < 10; ++i) v[i] = VERT{i / 3.0f, 0, zOrder[i] / 9.0f};
    OBJ object = Model(v);
    const Selection s = Select(object);
    EXPECT_EQ(s.console, "-- 3 0 1 -- \n");
    // budget 10, scale 2.5, shares 7, 0, 2; x raised to 8: sortedByX [0] [9] [2] [7] [4] [5] [6] [3],
    // then sortedByZ [0] [9] (the vertices with z = 0 and z = 1).
    ASSERT_EQ(s.points.size(), 10u);
    const int byX[8] = {0, 9, 2, 7, 4, 5, 6, 3};
    for (int k = 0; k < 8; ++k) ExpectPoint(s.points[k], v[byX[k]]);
    ExpectPoint(s.points[8], v[2]);
    ExpectPoint(s.points[9], v[1]);
}

TEST(HullSelection, LargeModelGivesTwoHundredFiftySixPoints) {
    // 300 vertices on a helix-like path with extents 2, 1, 1 and distinct coordinates.
    std::vector<VERT> v;
    for (int i = 0; i < 300; ++i) {
        const float t = i / 299.0f;
        v.push_back(
            VERT{2 * t, static_cast<float>((i * 37) % 300) / 299.0f, static_cast<float>((i * 113) % 300) / 299.0f});
    }
    OBJ object = Model(v);
    const Selection s = Select(object);
    EXPECT_EQ(s.console, "-- 2 1 1 -- \n");
    ASSERT_EQ(s.points.size(), 256u);  // shares 128, 64, 64
    EXPECT_EQ(s.points[0].x, 0.0f);    // lowest and highest x first
    EXPECT_EQ(s.points[1].x, 2.0f);
    EXPECT_EQ(s.points[126].x, v[126].x);  // the 64th pair: 127th lowest and highest
    EXPECT_EQ(s.points[127].x, v[299 - 126].x);
    EXPECT_EQ(s.points[128].y, 0.0f);  // then y from position 128
    EXPECT_EQ(s.points[129].y, 1.0f);
    EXPECT_EQ(s.points[192].z, 0.0f);  // then z from position 192
    EXPECT_EQ(s.points[193].z, 1.0f);
}

TEST(HullSelection, ThreeVerticesOfEqualExtentsCutToThree) {
    const std::vector<VERT> v = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    OBJ object = Model(v);
    const Selection s = Select(object);
    EXPECT_EQ(s.console, "-- 2 2 2 -- \n");
    // Shares 1, 1, 1 select x's lowest and highest and y's lowest (the cut drops the rest).
    ASSERT_EQ(s.points.size(), 3u);
    ExpectPoint(s.points[0], v[0]);
    ExpectPoint(s.points[1], v[2]);
    ExpectPoint(s.points[2], v[2]);
}

TEST(HullSelection, NoVerticesOrNoExtentSelectNothing) {
    OBJ empty = Model({});
    const Selection none = Select(empty);
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.console, "");
    OBJ coincident = Model({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    const Selection same = Select(coincident);
    EXPECT_TRUE(same.points.empty());
    EXPECT_EQ(same.console, "-- 0 0 0 -- \n");
}

TEST(ConvexActor, CookerGetsOnlyTheFirst255OfTwoHundredFiftySixPoints) {
    TestWorld world({.ground = false});
    // 255 points on a unit cube's surface grid, then one far away.
    std::vector<NxVec3> points;
    for (int i = 0; points.size() < 255; ++i) {
        const float a = (i % 5) / 4.0f, b = ((i / 5) % 5) / 4.0f;
        const int face = (i / 25) % 6;
        const float side = face % 2 ? 1.0f : 0.0f;
        if (face / 2 == 0)
            points.emplace_back(side, a, b);
        else if (face / 2 == 1)
            points.emplace_back(a, side, b);
        else
            points.emplace_back(a, b, side);
    }
    points.emplace_back(100, 100, 100);
    Mesh mesh = EmptyMesh();
    NxActor* actor = mesh.createConvexActor(NxVec3(0, 5, 0), 0, points, world.sdk, world.scene);
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(actor->isDynamic());
    NxConvexMeshDesc hull;
    ASSERT_TRUE(actor->getShapes()[0]->isConvexMesh()->getConvexMesh().saveToDesc(hull));
    const NxVec3* vertices = static_cast<const NxVec3*>(hull.points);
    EXPECT_EQ(hull.numVertices, 8u);  // the cube's corners only
    for (NxU32 i = 0; i < hull.numVertices; ++i) EXPECT_LE(vertices[i].x, 1.0f + 1e-5f);
}

TEST(ConvexActor, FailedCookingIsReported) {
    TestWorld world({.ground = false});
    Mesh mesh = EmptyMesh();
    ConsoleCapture console;
    const std::vector<NxVec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    EXPECT_EQ(mesh.createConvexActor(NxVec3(0, 0, 0), 1, flat, world.sdk, world.scene), nullptr);
    EXPECT_EQ(console.Text(), "nao deu essa mesh\n");
    EXPECT_EQ(world.scene->getNbActors(), 0u);
}

}  // namespace
