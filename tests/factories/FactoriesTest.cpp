// The actor factories: the actors they make, their mass and pose, the heap
// mesh descriptors they keep, how their cooked actors come to rest, and the
// assertions that guard them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "physics/ActorFactories.h"
#include "physics/PhysicsGlobals.h"
#include "support/AssertionRecorder.h"
#include "support/TestWorld.h"

namespace {

// The factories build into gScene: here the demonstration's world (gravity,
// timing, default material and ground plane as InitPhysics makes them).
class FactoryWorld : public ::testing::Test {
protected:
    void Run(float seconds) { world.run(seconds); }
    TestWorld world{DemonstrationWorld()};
};

const double kPi = 3.14159265358979323846;

double SphereVolume(double r) { return 4.0 / 3.0 * kPi * r * r * r; }

void ExpectNear(const NxVec3& actual, const NxVec3& expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Largest component difference between two rotation quaternions (q and -q
// are the same rotation).
double QuatDistance(const NxQuat& a, const NxQuat& b) {
    const double minus =
        std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
    const double plus =
        std::max({std::fabs(a.x + b.x), std::fabs(a.y + b.y), std::fabs(a.z + b.z), std::fabs(a.w + b.w)});
    return std::min(minus, plus);
}

// --------------------------------------------------------- live factories

struct LiveCase {
    const char* name;
    std::function<NxActor*()> create;
    bool dynamic;
    double mass;  // kg; 0 for static actors
    NxShapeType shape;
};
void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

const NxVec3 kAt(1, 2, 3);

class LiveFactory : public FactoryWorld, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveFactory, MakesOneShapeCentredOnThePositionWithTheRightMass) {
    const LiveCase& c = GetParam();
    NxActor* actor = c.create();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(gScene->getNbActors(), 2u);
    EXPECT_EQ(actor->isDynamic(), c.dynamic);
    EXPECT_NEAR(actor->getMass(), c.mass, 1e-5 * c.mass);
    ASSERT_EQ(actor->getNbShapes(), 1u);
    NxShape* shape = actor->getShapes()[0];
    EXPECT_EQ(shape->getType(), c.shape);
    EXPECT_EQ(shape->getMaterial(), 0);
    ExpectNear(shape->getGlobalPosition(), kAt, 1e-6f);
    ExpectNear(actor->getGlobalPosition(), kAt, 1e-6f);
    EXPECT_LT(QuatDistance(actor->getGlobalOrientationQuat(), NxQuat()), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Factories, LiveFactory,
    ::testing::Values(
        LiveCase{"CreateBox", [] { return CreateBox(kAt, NxVec3(0.5f, 1, 1.5f), 10); }, true, 10 * 1 * 2 * 3,
                 NX_SHAPE_BOX},
        LiveCase{"CreateStaticBox", [] { return CreateStaticBox(kAt, NxVec3(0.5f, 1, 1.5f)); }, false, 0, NX_SHAPE_BOX},
        LiveCase{"CreateSphere", [] { return CreateSphere(kAt, 0.5f, 3); }, true, 3 * SphereVolume(0.5),
                 NX_SHAPE_SPHERE},
        LiveCase{"CreateStaticSphere", [] { return CreateStaticSphere(kAt, 0.5f); }, false, 0, NX_SHAPE_SPHERE},
        // The throw: the density comes from the utility library so that the mass is exactly the argument.
        LiveCase{"CreateSphereWithMass", [] { return CreateSphereWithMass(kAt, 0.45f, 2.0f); }, true, 2.0,
                 NX_SHAPE_SPHERE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryWorld, StaticActorsStayWhereTheyAreWhileDynamicOnesFall) {
    NxActor* box = CreateStaticBox(NxVec3(0, 5, 0), NxVec3(1, 1, 1));
    NxActor* sphere = CreateStaticSphere(NxVec3(5, 5, 0), 1);
    NxActor* falling = CreateSphere(NxVec3(-5, 5, 0), 0.5f, 1);
    Run(0.5f);
    ExpectNear(box->getGlobalPosition(), NxVec3(0, 5, 0), 0);
    ExpectNear(sphere->getGlobalPosition(), NxVec3(5, 5, 0), 0);
    // Free fall for 0.5 s: 1/2 g t^2 = 1.225 m, to the integrator's step (g h t / 2 = 0.01 m).
    EXPECT_NEAR(falling->getGlobalPosition().y, 5 - 1.225f, 0.015f);
}

// ----------------------------------------------------------- RotateActor

TEST_F(FactoryWorld, RotateActorNormalisesItsAxisAndKeepsThePosition) {
    const float angle = 37;
    const NxVec3 axis(1, 1, 0);
    NxVec3 unit = axis;
    unit.normalize();
    // The expected quaternion: w = cos(theta / 2), vector part sin(theta / 2) times the unit axis.
    const double half = angle * kPi / 180 / 2;
    const NxQuat expected(float(unit.x * std::sin(half)), float(unit.y * std::sin(half)),
                          float(unit.z * std::sin(half)), float(std::cos(half)));
    struct Pair {
        NxActor *raw, *normalised;
    };
    const Pair pairs[] = {
        {CreateBox(NxVec3(0, 3, 0), NxVec3(1, 0.2f, 0.5f), 1), CreateBox(NxVec3(4, 3, 0), NxVec3(1, 0.2f, 0.5f), 1)},
        {CreateStaticBox(NxVec3(0, 3, 4), NxVec3(1, 0.2f, 0.5f)),
         CreateStaticBox(NxVec3(4, 3, 4), NxVec3(1, 0.2f, 0.5f))}};
    for (const Pair& p : pairs) {
        const NxVec3 before = p.raw->getGlobalPosition();
        RotateActor(p.raw, axis, angle);
        RotateActor(p.normalised, unit, angle);
        EXPECT_LT(QuatDistance(p.raw->getGlobalOrientationQuat(), p.normalised->getGlobalOrientationQuat()), 1e-6);
        EXPECT_LT(QuatDistance(p.raw->getGlobalOrientationQuat(), expected), 1e-5);
        ExpectNear(p.raw->getGlobalPosition(), before, 1e-6f);
    }
}

// --------------------------------------------------------------- capsule

TEST_F(FactoryWorld, CapsuleStandsOnItsLowestPointAtItsPosition) {
    const float height = 2, radius = 0.5f, density = 3;
    const NxVec3 at(2, 0, -1);
    NxActor* capsule = CreateCapsule(at, height, radius, density);
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isDynamic());
    const double volume = kPi * radius * radius * height + SphereVolume(radius);
    EXPECT_NEAR(capsule->getMass(), density * volume, 1e-5 * density * volume);
    ASSERT_EQ(capsule->getNbShapes(), 1u);
    NxShape* shape = capsule->getShapes()[0];
    ASSERT_NE(shape->isCapsule(), nullptr);
    EXPECT_FLOAT_EQ(shape->isCapsule()->getHeight(), height);
    EXPECT_FLOAT_EQ(shape->isCapsule()->getRadius(), radius);
    ExpectNear(capsule->getGlobalPosition(), at, 1e-6f);
    // The lowest point, half the height and one radius below the centre, is the position.
    ExpectNear(shape->getGlobalPosition() - NxVec3(0, height / 2 + radius, 0), at, 1e-6f);
    // Standing upright on the ground it neither sinks nor jumps: its centre stays put.
    Run(1);
    ExpectNear(capsule->getCMassGlobalPosition(), at + NxVec3(0, height / 2 + radius, 0), 0.005f);
}

TEST_F(FactoryWorld, CapsuleOfDensityZeroIsStatic) {
    NxActor* capsule = CreateCapsule(NxVec3(0, 1, 0), 2, 0.5f, 0);
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isDynamic());
    Run(0.5f);
    ExpectNear(capsule->getGlobalPosition(), NxVec3(0, 1, 0), 0);
}

// -------------------------------------------------------------- compound

TEST_F(FactoryWorld, CompoundActorHasABoxACapsuleAndASphereAndTheirMass) {
    NxActor* actor = CreateCompoundActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->isDynamic());
    ASSERT_EQ(actor->getNbShapes(), 3u);
    NxShape* const* shapes = actor->getShapes();
    ASSERT_NE(shapes[0]->isBox(), nullptr);
    ASSERT_NE(shapes[1]->isCapsule(), nullptr);
    ASSERT_NE(shapes[2]->isSphere(), nullptr);
    ExpectNear(shapes[0]->getGlobalPosition(), NxVec3(6.5f, 0, 0), 1e-5f);
    ExpectNear(shapes[1]->getGlobalPosition(), NxVec3(5, 0, 0), 1e-5f);
    ExpectNear(shapes[2]->getGlobalPosition(), NxVec3(3.5f, 0, 0), 1e-5f);
    // The capsule lies along X: its local Y axis is the world X axis.
    ExpectNear(shapes[1]->getGlobalOrientation().getColumn(1), NxVec3(-1, 0, 0), 1e-6f);

    // Density 1: masses are the volumes, each shape counted whole.
    const double box = 2 * 2 * 2, capsule = kPi * 0.8 * 0.8 * 1.0 + SphereVolume(0.8), sphere = SphereVolume(1);
    const double mass = box + capsule + sphere;
    EXPECT_NEAR(actor->getMass(), mass, 1e-5 * mass);
    const double comX = 5 + (box * 1.5 + capsule * 0 + sphere * -1.5) / mass;
    ExpectNear(actor->getCMassGlobalPosition(), NxVec3(float(comX), 0, 0), 1e-5f);
}

// --------------------------------------------------------- convex actors

struct ConvexCase {
    const char* name;
    NxActor* (*create)(NxVec3, float, float, float);
    double volume;     // in units of X Y Z
    double centroidY;  // height of the centroid above the base, in units of Y
};
void PrintTo(const ConvexCase& c, std::ostream* os) { *os << c.name; }

// Truncated pyramid: a frustum of height 2Y with bases 4XZ and XZ,
// V = h/3 (A1 + A2 + sqrt(A1 A2)) = 14/3 XYZ, centroid at
// h (A1 + 2 sqrt(A1 A2) + 3 A2) / (4 (A1 + sqrt(A1 A2) + A2)) = 11/14 Y.
// Wedge: all points in two parallel planes, V = h/6 (A1 + 4 M + A2) with the
// middle section M = 1.15 X * 1.5 Z, so V = 2Y/6 (4 + 6.9 + 0.3) XZ; its
// centroid height is the integral of y times the section over V.
double WedgeCentroidY() {
    // Section at t in [0, 1] up the height: (2 - 1.7 t) X by (2 - t) Z; y = 2 t Y.
    double moment = 0, volume = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n, area = (2 - 1.7 * t) * (2 - t);
        volume += area / n;
        moment += 2 * t * area / n;
    }
    return moment / volume;
}

class ConvexFactory : public FactoryWorld, public ::testing::WithParamInterface<ConvexCase> {};

TEST_P(ConvexFactory, IsADynamicHullWithTheSolidsMassAndKeepsItsDescriptor) {
    const ConvexCase& c = GetParam();
    const float X = 1.2f, Y = 0.5f, Z = 0.8f;
    const NxVec3 at(-3, 0, 2);
    NxActor* actor = c.create(at, X, Y, Z);
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->isDynamic());
    ASSERT_EQ(actor->getNbShapes(), 1u);
    NxShape* shape = actor->getShapes()[0];
    ASSERT_NE(shape->isConvexMesh(), nullptr);
    ExpectNear(shape->getLocalPosition(), NxVec3(0, Y, 0), 0);

    // Density 1: the mass is the volume; the centre of mass the solid's centroid.
    const double volume = c.volume * X * Y * Z;
    EXPECT_NEAR(actor->getMass(), volume, 1e-5 * volume);
    EXPECT_NEAR(actor->getCMassGlobalPosition().y, at.y + c.centroidY * Y, 1e-5);
    EXPECT_NEAR(actor->getCMassGlobalPosition().z, at.z, 1e-5);

    // The heap descriptor now describes the cooked mesh and points at its arrays.
    auto* desc = static_cast<NxConvexMeshDesc*>(shape->userData);
    ASSERT_NE(desc, nullptr);
    NxConvexMeshDesc fromMesh;
    shape->isConvexMesh()->getConvexMesh().saveToDesc(fromMesh);
    EXPECT_EQ(desc->numVertices, 8u);
    EXPECT_EQ(desc->numTriangles, 12u);
    EXPECT_EQ(desc->flags, 0u);
    EXPECT_EQ(desc->points, fromMesh.points);
    EXPECT_EQ(desc->triangles, fromMesh.triangles);
}

TEST_P(ConvexFactory, DroppedOnThePlaneItComesToRestOnItsFlatBase) {
    const ConvexCase& c = GetParam();
    const float X = 1, Y = 0.5f, Z = 1;
    // The base starts 1 m above the ground.
    NxActor* actor = c.create(NxVec3(0, 1, 0), X, Y, Z);
    ASSERT_NE(actor, nullptr);
    Run(4);
    // At rest with the base on y = 0: the centroid at its height above the
    // base, to the solver's contact tolerance (millimetres), well inside the
    // 0.04 m collision margin a hull would float by if it were not shrunk.
    EXPECT_NEAR(actor->getCMassGlobalPosition().y, c.centroidY * Y, 0.01);
    // Upright (a turn about the vertical does not matter): the body's up axis
    // within half a degree of the world's.
    EXPECT_GT(actor->getGlobalOrientation().getColumn(1).y, std::cos(0.5 * kPi / 180));
    EXPECT_LT(actor->getLinearVelocity().magnitude(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Factories, ConvexFactory,
                         ::testing::Values(ConvexCase{"TruncatedPyramid", CreateTruncatedPyramid, 14.0 / 3.0,
                                                      11.0 / 14.0},
                                           ConvexCase{"Wedge", CreateWedgeActor, 2.0 / 6.0 * 11.2, WedgeCentroidY()}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------- triangle-mesh box

TEST_F(FactoryWorld, TriangleMeshBoxIsAStaticCubeThatKeepsItsDescriptor) {
    NxActor* box = CreateTriangleMeshBox(NxVec3(0, 0, 0));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isDynamic());
    ASSERT_EQ(box->getNbShapes(), 1u);
    NxShape* shape = box->getShapes()[0];
    ASSERT_NE(shape->isTriangleMesh(), nullptr);
    // The cube of side 2 around the position, raised by 1 in an actor at (3, 0, 0).
    ExpectNear(shape->getGlobalPosition(), NxVec3(3, 1, 0), 0);
    auto* desc = static_cast<NxTriangleMeshDesc*>(shape->userData);
    ASSERT_NE(desc, nullptr);
    NxTriangleMeshDesc fromMesh;
    shape->isTriangleMesh()->getTriangleMesh().saveToDesc(fromMesh);
    EXPECT_EQ(desc->numVertices, 8u);
    EXPECT_EQ(desc->numTriangles, 12u);
    EXPECT_EQ(desc->flags, 0u);
    EXPECT_EQ(desc->points, fromMesh.points);
    EXPECT_EQ(desc->triangles, fromMesh.triangles);
}

// Bodies dropped 1 m onto the top face (y = 2 over x in [2, 4], z in
// [-1, 1]), close to the diagonal seam between its two triangles.
struct DropCase {
    const char* name;
    std::function<NxActor*()> create;
    NxVec3 rest;  // centre of mass at rest
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropOnMeshBox : public FactoryWorld, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropOnMeshBox, ComesToRestOnItsTopWhereItFell) {
    ASSERT_NE(CreateTriangleMeshBox(NxVec3(0, 0, 0)), nullptr);
    NxActor* body = GetParam().create();
    ASSERT_NE(body, nullptr);
    Run(4);
    // Dropped straight down onto a flat face, it bounces straight up: no
    // sideways kick from the seam, no tumble. Heights to the solver's
    // contact tolerance (mm); across, the few centimetres the sequential
    // solving of a bounce on several contacts may leave, where a kick or a
    // tumble moves a body by decimetres.
    const NxVec3 at = body->getCMassGlobalPosition(), rest = GetParam().rest;
    EXPECT_NEAR(at.y, rest.y, 0.01f);
    EXPECT_LT((NxVec3(at.x, 0, at.z) - NxVec3(rest.x, 0, rest.z)).magnitude(), 0.03f);
    EXPECT_GT(body->getGlobalOrientation().getColumn(1).y, std::cos(0.5 * kPi / 180));
    EXPECT_LT(body->getLinearVelocity().magnitude(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Factories, DropOnMeshBox,
    ::testing::Values(
        DropCase{"Ball", [] { return CreateSphere(NxVec3(3.2f, 3.3f, 0.3f), 0.3f, 1); }, NxVec3(3.2f, 2.3f, 0.3f)},
        DropCase{"Cube", [] { return CreateBox(NxVec3(3.1f, 3.3f, 0.1f), NxVec3(0.3f), 1); }, NxVec3(3.1f, 2.3f, 0.1f)},
        // Base 1 m above the top: centroid 11/14 of the half height above the base.
        DropCase{"TruncatedPyramid", [] { return CreateTruncatedPyramid(NxVec3(2.9f, 3, 0.1f), 0.5f, 0.25f, 0.5f); },
                 NxVec3(2.9f, 2 + 11.0f / 14 * 0.25f, 0.1f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryWorld, ABallRollsAcrossTheMeshBoxSeamWithoutABump) {
    ASSERT_NE(CreateTriangleMeshBox(NxVec3(0, 0, 0)), nullptr);
    // Resting on the top face, rolling diagonally across the seam x = z + 3.
    NxActor* ball = CreateSphere(NxVec3(2.6f, 2.3f, 0.2f), 0.3f, 1);
    ball->setLinearVelocity(NxVec3(1, 0, -1));
    float highest = 0;
    for (int frame = 0; frame < 45; ++frame) {  // 0.75 s: about 0.8 m, still on the top
        Run(gTimeStep);
        highest = std::max(highest, std::fabs(ball->getLinearVelocity().y));
    }
    const NxVec3 at = ball->getGlobalPosition();
    EXPECT_GT(at.x - at.z, 3.2f);  // well past the seam
    EXPECT_LT(highest, 0.01f);
    EXPECT_NEAR(ball->getGlobalPosition().y, 2.3f, 0.005f);
}

// ------------------------------------------------------------ assertions

struct AssertionCase {
    const char* name;
    std::function<NxActor*()> create;
    const char* expression;
};
void PrintTo(const AssertionCase& c, std::ostream* os) { *os << c.name; }

class FactoryAssertion : public FactoryWorld, public ::testing::WithParamInterface<AssertionCase> {};

TEST_P(FactoryAssertion, ReportsItsExpressionFileAndLineAndReturnsNull) {
    const AssertionCase& c = GetParam();
    AssertionRecorder recorder;
    EXPECT_EQ(c.create(), nullptr);
    ASSERT_FALSE(recorder.reports().empty());
    const AssertionReport& first = recorder.reports()[0];
    EXPECT_EQ(first.expression, c.expression);
    EXPECT_TRUE(first.file.ends_with("physics/ActorFactories.cpp")) << first.file;
    EXPECT_GT(first.line, 0);
    EXPECT_EQ(gScene->getNbActors(), 1u);  // the ground alone
}

INSTANTIATE_TEST_SUITE_P(
    Factories, FactoryAssertion,
    ::testing::Values(AssertionCase{"NegativeHalfExtent", [] { return CreateBox(NxVec3(), NxVec3(-1, 1, 1), 1); },
                                    "actorDesc.isValid()"},
                      AssertionCase{"NegativeDensity", [] { return CreateBox(NxVec3(), NxVec3(1, 1, 1), -1); },
                                    "actorDesc.isValid()"},
                      AssertionCase{"FlatStaticBox", [] { return CreateStaticBox(NxVec3(), NxVec3(1, 0, 1)); },
                                    "actorDesc.isValid()"},
                      AssertionCase{"NegativeMass", [] { return CreateSphereWithMass(NxVec3(), 0.45f, -2); },
                                    "actorDesc.isValid()"},
                      // A flat pyramid spans no volume: nothing is cooked and no mesh made.
                      AssertionCase{"FlatPyramid", [] { return CreateTruncatedPyramid(NxVec3(), 1, 0, 1); }, "pMesh"},
                      AssertionCase{"FlatWedge", [] { return CreateWedgeActor(NxVec3(), 0, 1, 1); }, "pMesh"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactoryAssertionDeathTest, CapsuleWithoutASceneStops) {
    gScene = nullptr;
    EXPECT_DEATH(CreateCapsule(NxVec3(), 1, 1, 1), "Assertion failed: 0 != gScene, file .*ActorFactories\\.cpp");
}

}  // namespace
