// Mesh objects built from small OBJ files: convex and triangle-mesh actors,
// their console lines, and how they behave in a simulated world.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cooking/Mesh.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"
#include "support/ConsoleCapture.h"
#include "support/ScratchDirectory.h"
#include "support/TestWorld.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const float kScale = 1.5f;  // every model is scaled by 1.5

// An octahedron with vertices at distance 1 on the axes: the selection takes
// exactly its six vertices (the lowest and highest along each axis).
const std::string kOctahedron =
    "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
    "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\nf 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n";

class MeshTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeObjects(nullptr);
        ConsoleCapture quiet;
        PrintAndFreeLibrary();
    }

    // Builds a Mesh from `content`, keeping its console output in `consoleText`.
    Mesh Build(const std::string& content, NxVec3 position, float mass, bool convex) {
        ScratchDirectory::Write("model.obj", content);
        ConsoleCapture console;
        Mesh mesh("model.obj", position, mass, convex, world.sdk, world.scene);
        consoleText = console.Text();
        return mesh;
    }

    static void ExpectHalfTurnAboutY(const NxActor* actor) {
        const NxMat33 r = actor->getGlobalOrientation();
        const float expected[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(r(i, j), expected[i][j], 1e-6) << i << "," << j;
    }

    ScratchDirectory scratch;
    TestWorld world;
    std::string consoleText;
};

TEST_F(MeshTest, ConvexMeshIsDynamicWithMassFromItsBoundingSphere) {
    const Mesh mesh = Build(kOctahedron, NxVec3(1, 4, 2), 10, true);
    ASSERT_NE(mesh.actor, nullptr);
    ASSERT_NE(mesh.model, nullptr);
    EXPECT_TRUE(mesh.partActors.empty());
    EXPECT_EQ(mesh.hullPoints.size(), 6u);
    const std::string extents = "-- 3 3 3 -- \n";  // the last line: 2 x 1.5 along each axis
    ASSERT_GE(consoleText.size(), extents.size());
    EXPECT_EQ(consoleText.substr(consoleText.size() - extents.size()), extents);
    EXPECT_STREQ(mesh.actor->getName(), "mesh");
    EXPECT_TRUE(mesh.actor->isDynamic());
    ExpectHalfTurnAboutY(mesh.actor);
    const NxVec3 p = mesh.actor->getGlobalPosition();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 2);

    // density = mass / (4/3 pi r^3) for the bounding sphere of the six scaled
    // vertices, and the body's mass is that density times the octahedron's
    // volume 4/3 a^3 (a = 1.5).
    NxSphere sphere;
    ASSERT_TRUE(NxGetUtilLib()->NxComputeSphere(sphere, 6, mesh.hullPoints.data()));
    EXPECT_GE(sphere.radius, kScale * (1 - 1e-5f));  // it encloses the vertices
    const float density = 10 / (4.0f / 3 * kPi * sphere.radius * sphere.radius * sphere.radius);
    const float volume = 4.0f / 3 * kScale * kScale * kScale;
    EXPECT_NEAR(mesh.actor->getMass(), density * volume, 1e-3f * density * volume);
}

TEST_F(MeshTest, ConvexMeshOfMassZeroIsStatic) {
    const Mesh mesh = Build(kOctahedron, NxVec3(0, 3, 0), 0, true);
    ASSERT_NE(mesh.actor, nullptr);
    EXPECT_FALSE(mesh.actor->isDynamic());
    EXPECT_EQ(mesh.actor->getMass(), 0.0f);
    EXPECT_STREQ(mesh.actor->getName(), "mesh");
    ExpectHalfTurnAboutY(mesh.actor);
}

TEST_F(MeshTest, ConvexMeshComesToRestOnAFace) {
    const Mesh mesh = Build(kOctahedron, NxVec3(0, 3, 0), 5, true);
    ASSERT_NE(mesh.actor, nullptr);
    // Tilted off its vertex, it tips onto a face: at rest its centre is at the
    // face's distance a / sqrt(3) above the ground.
    mesh.actor->setGlobalOrientationQuat(NxQuat(20, NxVec3(1, 0, 1)));
    world.step(900);
    EXPECT_NEAR(mesh.actor->getGlobalPosition().y, kScale / std::sqrt(3.0f), 0.02f);
    EXPECT_LT(mesh.actor->getLinearVelocity().magnitude(), 0.05f);
}

TEST_F(MeshTest, TriangleMeshTakesOneTrianglePerFace) {
    // A quad of 10 x 10 at height 0 (15 x 15 once scaled): only its first three
    // corners make a triangle, which covers the half z <= x of the model,
    // z >= x in the world once turned by 180 degrees about Y.
    const Mesh mesh = Build("v -5 0 -5\nv 5 0 -5\nv 5 0 5\nv -5 0 5\nf 1 2 3 4\n", NxVec3(0, 1, 0), 0, false);
    EXPECT_EQ(consoleText,
              "*** Objeto: model.obj\nFail!Vertices: 4\nFaces:    1\nNormais:  0\nTexcoords:0\n"
              "Limites: -5 0 -5 - 5 0 5\n1\nmesh 0\ntotalFaces = 1\n");
    ASSERT_NE(mesh.actor, nullptr);
    EXPECT_TRUE(mesh.hullPoints.empty());
    EXPECT_FALSE(mesh.actor->isDynamic());
    EXPECT_STREQ(mesh.actor->getName(), "mesh");
    ExpectHalfTurnAboutY(mesh.actor);

    NxShape* shape = mesh.actor->getShapes()[0];
    ASSERT_NE(shape->isTriangleMesh(), nullptr);
    const auto* desc = static_cast<const NxTriangleMeshDesc*>(shape->userData);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->numTriangles, 1u);
    EXPECT_EQ(desc->heightFieldVerticalAxis, NX_NOT_HEIGHTFIELD);

    NxActor* onTriangle = world.sphere(NxVec3(-3, 3, 3), 0.5f, 1);
    NxActor* offTriangle = world.sphere(NxVec3(3, 3, -3), 0.5f, 1);
    world.step(180);
    EXPECT_NEAR(onTriangle->getGlobalPosition().y, 1.5f, 0.02f);   // resting on the surface at y = 1
    EXPECT_NEAR(offTriangle->getGlobalPosition().y, 0.5f, 0.02f);  // no surface there: down to the ground
}

TEST_F(MeshTest, TrianglesOfSeveralMeshesNameTheirOwnVertices) {
    // Mesh A: a triangle around x = -4; mesh B: one around x = +4, whose face
    // numbers 4 5 6 are local 0 1 2 and must reach B's vertices.
    const Mesh mesh = Build(
        "o A\nv -6 0 -2\nv -2 0 -2\nv -4 0 2\nf 1 2 3\n"
        "o B\nv 2 0 -2\nv 6 0 -2\nv 4 0 2\nf 4 5 6\nf 4 5\n",
        NxVec3(0, 2, 0), 0, false);
    EXPECT_NE(consoleText.find("2\nmesh 0\nmesh 1\ntotalFaces = 2\n"), std::string::npos) << consoleText;
    ASSERT_NE(mesh.actor, nullptr);

    // Each cooked triangle has the corners of one of the model's faces.
    const auto* desc = static_cast<const NxTriangleMeshDesc*>(mesh.actor->getShapes()[0]->userData);
    ASSERT_EQ(desc->numTriangles, 2u);
    std::vector<float> centroidsX;
    for (NxU32 t = 0; t < desc->numTriangles; ++t) {
        const NxU32* tri =
            reinterpret_cast<const NxU32*>(static_cast<const char*>(desc->triangles) + t * desc->triangleStrideBytes);
        float sum = 0;
        for (int c = 0; c < 3; ++c)
            sum += reinterpret_cast<const NxVec3*>(static_cast<const char*>(desc->points) +
                                                   tri[c] * desc->pointStrideBytes)
                       ->x;
        centroidsX.push_back(sum / 3);
    }
    std::sort(centroidsX.begin(), centroidsX.end());
    EXPECT_NEAR(centroidsX[0], -4 * kScale, 1e-4f);
    EXPECT_NEAR(centroidsX[1], 4 * kScale, 1e-4f);

    // Balls over both triangles (turned: A's is at x = +6, B's at x = -6) rest
    // on them at y = 2, above the ground; one between them falls to the ground.
    NxActor* overA = world.sphere(NxVec3(6, 4, 0), 0.5f, 1);
    NxActor* overB = world.sphere(NxVec3(-6, 4, 0), 0.5f, 1);
    NxActor* between = world.sphere(NxVec3(0, 4, 0), 0.5f, 1);
    world.step(180);
    EXPECT_NEAR(overA->getGlobalPosition().y, 2.5f, 0.02f);
    EXPECT_NEAR(overB->getGlobalPosition().y, 2.5f, 0.02f);
    EXPECT_NEAR(between->getGlobalPosition().y, 0.5f, 0.02f);
}

struct Unbuildable {
    const char* name;
    const char* content;  // null: no file
    bool convex;
};

void PrintTo(const Unbuildable& c, std::ostream* out) { *out << c.name; }

class MeshWithoutActor : public MeshTest, public ::testing::WithParamInterface<Unbuildable> {};

TEST_P(MeshWithoutActor, LeavesActorNullAndTheSceneAlone) {
    const Unbuildable& c = GetParam();
    const NxU32 actorsBefore = world.scene->getNbActors();
    ConsoleCapture console;
    const Mesh mesh = c.content ? Build(c.content, NxVec3(0, 1, 0), 1, c.convex)
                                : Mesh("missing.obj", NxVec3(0, 1, 0), 1, c.convex, world.sdk, world.scene);
    console.Text();
    EXPECT_EQ(mesh.actor, nullptr);
    EXPECT_EQ(world.scene->getNbActors(), actorsBefore);
    if (c.content == nullptr) {
        EXPECT_EQ(mesh.model, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshWithoutActor,
    ::testing::Values(Unbuildable{"MissingFileConvex", nullptr, true},
                      Unbuildable{"MissingFileTriangles", nullptr, false},
                      Unbuildable{"NoVerticesConvex", "o empty\n", true},
                      Unbuildable{"NoVerticesTriangles", "o empty\n", false},
                      Unbuildable{"CoincidentVerticesConvex", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n", true},
                      Unbuildable{"FlatModelConvex", "v 0 0 0\nv 1 0 0\nv 0 0 1\nv 1 0 1\n", true},
                      Unbuildable{"OnlyShortFacesTriangles", "v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2\nf 3\n", false},
                      Unbuildable{"OutOfRangeFacesTriangles", "v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 9\nf 0 1 2\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
