// Convex meshes in a scene: the exact mass, centre of mass and inertia of
// the polyhedron on dynamic actors, and static convex geometry that other
// bodies rest on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>

#include "support/MeshFixture.h"

namespace {

class ConvexActor : public MeshFixture {
protected:
    NxActor* Create(NxConvexMesh* mesh, float density, const NxVec3& position) {
        NxConvexShapeDesc shapeDesc;
        shapeDesc.meshData = mesh;
        NxBodyDesc bodyDesc;
        NxActorDesc actorDesc;
        actorDesc.shapes.pushBack(&shapeDesc);
        if (density > 0) {
            actorDesc.body = &bodyDesc;
            actorDesc.density = density;
        }
        actorDesc.globalPose.t = position;
        return scene->createActor(actorDesc);
    }
    static std::array<float, 3> Sorted(const NxVec3& v) {
        std::array<float, 3> a = {v.x, v.y, v.z};
        std::sort(a.begin(), a.end());
        return a;
    }
    NxScene* scene = world.scene;  // gravity (0, -9.8, 0), no ground
};

struct MassCase {
    const char* name;
    std::vector<NxVec3> points;
    double volume;
    NxVec3 centroid;                  // in the mesh frame
    std::array<double, 3> principal;  // principal inertia per unit mass, ascending
};
void PrintTo(const MassCase& c, std::ostream* os) { *os << c.name; }

class ConvexMass : public ConvexActor, public ::testing::WithParamInterface<MassCase> {};

TEST_P(ConvexMass, IsThatOfTheSolidPolyhedron) {
    const MassCase& c = GetParam();
    const float density = 2.5f;
    const NxVec3 at(1, 4, -2);
    NxConvexMesh* mesh = CookHull(c.points);
    ASSERT_NE(mesh, nullptr);
    NxActor* actor = Create(mesh, density, at);
    ASSERT_NE(actor, nullptr);
    const double mass = density * c.volume;
    EXPECT_NEAR(actor->getMass(), mass, 1e-5 * mass);
    const NxVec3 com = actor->getCMassGlobalPosition();
    EXPECT_NEAR(com.x, at.x + c.centroid.x, 1e-5);
    EXPECT_NEAR(com.y, at.y + c.centroid.y, 1e-5);
    EXPECT_NEAR(com.z, at.z + c.centroid.z, 1e-5);
    const std::array<float, 3> inertia = Sorted(actor->getMassSpaceInertiaTensor());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(inertia[i], mass * c.principal[i], 1e-4 * mass * c.principal[i]) << i;
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
}

std::vector<NxVec3> Box(NxVec3 centre, NxVec3 half) {
    std::vector<NxVec3> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(centre + NxVec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
    return p;
}

// A box of sides a, b, c: I = m (b^2 + c^2) / 12 about the X axis and so on.
// The right tetrahedron on the unit axes: V = 1/6, centroid (1/4, 1/4, 1/4);
// per unit mass its inertia about the centroid has 3/40 on the diagonal and
// 1/80 off it, so principal moments 3/40 - 1/80 (twice) and 3/40 + 2/80.
INSTANTIATE_TEST_SUITE_P(Cooking, ConvexMass,
                         ::testing::Values(MassCase{"OffsetBox",
                                                    Box({3, 0, 1}, {1, 0.5f, 2}),
                                                    2 * 1 * 4,
                                                    {3, 0, 1},
                                                    {(4 + 1) / 12.0, (16 + 1) / 12.0, (16 + 4) / 12.0}},
                                           MassCase{"RightTetrahedron",
                                                    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                                    1.0 / 6,
                                                    {0.25f, 0.25f, 0.25f},
                                                    {0.0625, 0.0625, 0.1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvexActor, AStaticHullHoldsABallOnItsTop) {
    NxConvexMesh* mesh = CookHull(Box({0, 1, 0}, {1, 1, 1}));
    ASSERT_NE(mesh, nullptr);
    NxActor* block = Create(mesh, 0, NxVec3(0, 0, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->isDynamic());
    NxSphereShapeDesc sphereDesc;
    sphereDesc.radius = 0.25f;
    NxBodyDesc bodyDesc;
    NxActorDesc ballDesc;
    ballDesc.shapes.pushBack(&sphereDesc);
    ballDesc.body = &bodyDesc;
    ballDesc.density = 1;
    ballDesc.globalPose.t = NxVec3(0.3f, 3, -0.2f);
    NxActor* ball = scene->createActor(ballDesc);
    ASSERT_NE(ball, nullptr);
    for (int frame = 0; frame < 180; ++frame) scene->simulate(1.0f / 60);
    // On the top face y = 2, to the solver's contact tolerance (mm), not
    // lifted by the collision margin (0.04 m).
    EXPECT_NEAR(ball->getGlobalPosition().y, 2.25f, 0.01f);
    EXPECT_NEAR(ball->getGlobalPosition().x, 0.3f, 0.01f);
}

}  // namespace
