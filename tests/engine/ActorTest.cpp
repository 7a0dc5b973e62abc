// Actor and shape creation, refusal of bad descriptors, and the queries the
// drawing code relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/TestWorld.h"

namespace {

// Each case names what it breaks and a function that spoils one field of a descriptor set that
// starts out valid; the four arguments are the actor, body, box and plane descriptors, so a case
// can reach whichever one it needs.
struct BadDesc {
    const char* what;
    std::function<void(NxActorDesc&, NxBodyDesc&, NxBoxShapeDesc&, NxPlaneShapeDesc&)> spoil;
};

// Each case starts from a valid dynamic actor (one box, a body, density 10), spoils one field, and
// expects both isValid() to fail and createActor to return null.
TEST(ActorCreation, InvalidDescriptorsGiveNull) {
    const float nan = std::nanf(""), inf = INFINITY;
    BadDesc cases[] = {
        {"no shapes", [](auto& a, auto&, auto&, auto&) { a.shapes.clear(); }},
        {"neither mass nor density", [](auto& a, auto&, auto&, auto&) { a.density = 0; }},
        {"both mass and density", [](auto&, auto& b, auto&, auto&) { b.mass = 1; }},
        {"negative density", [](auto& a, auto&, auto&, auto&) { a.density = -1; }},
        {"NaN density", [nan](auto& a, auto&, auto&, auto&) { a.density = nan; }},
        {"infinite position", [inf](auto& a, auto&, auto&, auto&) { a.globalPose.t.x = inf; }},
        {"NaN rotation", [nan](auto& a, auto&, auto&, auto&) { a.globalPose.M.m[1][2] = nan; }},
        {"zero half extent", [](auto&, auto&, auto& s, auto&) { s.dimensions.y = 0; }},
        {"negative half extent", [](auto&, auto&, auto& s, auto&) { s.dimensions.x = -1; }},
        {"NaN half extent", [nan](auto&, auto&, auto& s, auto&) { s.dimensions.z = nan; }},
        {"NaN shape pose", [nan](auto&, auto&, auto& s, auto&) { s.localPose.t.y = nan; }},
        {"plane on a dynamic actor", [](auto& a, auto&, auto&, auto& p) { a.shapes.pushBack(&p); }},
        {"NaN velocity", [nan](auto&, auto& b, auto&, auto&) { b.linearVelocity.x = nan; }},
        {"negative damping", [](auto&, auto& b, auto&, auto&) { b.angularDamping = -1; }},
        {"null shape", [](auto& a, auto&, auto&, auto&) { a.shapes.pushBack(nullptr); }},
    };
    // Made without ground, so the actor count checked after the loop reflects only these refused
    // creations.
    TestWorld w({.ground = false});
    for (auto& c : cases) {
        // Fresh descriptors for each case keep one spoil from carrying into the next; the box and
        // plane pointers stay valid only within this iteration.
        NxActorDesc ad;
        NxBodyDesc bd;
        NxBoxShapeDesc box;
        NxPlaneShapeDesc plane;
        ad.shapes.pushBack(&box);
        ad.body = &bd;
        ad.density = 10;
        // This baseline check shows that a later failure comes from the spoil alone, not from the
        // starting descriptors.
        ASSERT_TRUE(ad.isValid());
        c.spoil(ad, bd, box, plane);
        EXPECT_FALSE(ad.isValid()) << c.what;
        EXPECT_EQ(w.scene->createActor(ad), nullptr) << c.what;
    }
    // No refused creation may leave a partial actor behind in the scene.
    EXPECT_EQ(w.scene->getNbActors(), 0u);
    // Shapes that are invalid on their own.
    NxSphereShapeDesc sphere;
    sphere.radius = 0;
    NxCapsuleShapeDesc capsule;
    capsule.radius = -1;
    NxPlaneShapeDesc plane;
    plane.normal.zero();
    NxConvexShapeDesc convex;  // no mesh
    for (NxShapeDesc* s : std::initializer_list<NxShapeDesc*>{&sphere, &capsule, &plane, &convex}) {
        NxActorDesc ad;
        ad.shapes.pushBack(s);
        // Streaming the shape's type names the failing kind in the message.
        EXPECT_EQ(w.scene->createActor(ad), nullptr) << s->getType();
    }
}

// A static box (the last argument is 0) ignores body flags, sleeping and forces: after 10 steps it
// is still at x 0 and reports mass 0.
TEST(ActorCreation, BodyFlagsOnStaticActorsChangeNothing) {
    TestWorld w;
    NxActor* wall = w.box(NxVec3(0, 1, 0), NxVec3(1, 1, 1), 0);
    EXPECT_FALSE(wall->isDynamic());
    wall->raiseBodyFlag(NX_BF_KINEMATIC);
    wall->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    EXPECT_FALSE(wall->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_FALSE(wall->isSleeping());
    wall->putToSleep();
    wall->addForce(NxVec3(1000, 0, 0));
    w.step(10);
    EXPECT_EQ(wall->getGlobalPosition().x, 0);
    EXPECT_EQ(wall->getMass(), 0);
}

TEST(Shapes, KindsAndTheirQueries) {
    TestWorld w({.ground = false});
    NxMat34 pose;
    // The angle is in degrees. 90 degrees about Y turns local X onto -Z, which the OBB check below
    // reads from the rotation's first column.
    pose.M.fromQuat(NxQuat(90, NxVec3(0, 1, 0)));
    pose.t.set(1, 2, 3);

    NxPlaneShapeDesc plane;
    // The plane normal and d are divided by the normal's length, 2: (0, 2, 0) with d 4 becomes (0,
    // 1, 0) with d 2.
    plane.normal.set(0, 2, 0);  // not unit: normalised, d scaled with it
    plane.d = 4;
    NxActorDesc ground;
    ground.shapes.pushBack(&plane);
    NxShape* ps = w.scene->createActor(ground)->getShapes()[0];
    ASSERT_NE(ps->isPlane(), nullptr);
    EXPECT_EQ(ps->isBox(), nullptr);
    EXPECT_EQ(ps->getType(), NX_SHAPE_PLANE);
    EXPECT_FLOAT_EQ(ps->isPlane()->getPlane().normal.y, 1);
    EXPECT_FLOAT_EQ(ps->isPlane()->getPlane().d, 2);

    NxBoxShapeDesc box;
    box.dimensions.set(1, 2, 3);
    box.localPose.t.set(0, 1, 0);
    NxSphereShapeDesc sphere;
    sphere.radius = 0.25f;
    NxCapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 2;
    NxWheelShapeDesc wheel;
    wheel.radius = 0.4f;
    wheel.steerAngle = 0.3f;
    // Only the on-stay trigger flag is raised, yet NX_TRIGGER_ENABLE is expected to read as set on
    // the wheel; the capsule, with no trigger flag, reads false.
    wheel.shapeFlags |= NX_TRIGGER_ON_STAY;
    int tag = 7;
    sphere.userData = &tag;
    NxBodyDesc body;
    NxActorDesc ad;
    for (NxShapeDesc* s : std::initializer_list<NxShapeDesc*>{&box, &sphere, &capsule, &wheel}) ad.shapes.pushBack(s);
    ad.body = &body;
    ad.density = 1;
    ad.globalPose = pose;
    NxActor* a = w.scene->createActor(ad);
    ASSERT_NE(a, nullptr);
    a->setName("thing");
    EXPECT_STREQ(a->getName(), "thing");
    // Shapes come back in descriptor order: box, sphere, capsule, wheel.
    NxShape* const* s = a->getShapes();
    ASSERT_EQ(a->getNbShapes(), 4u);
    NxBox obb;
    s[0]->isBox()->getWorldOBB(obb);
    // Actor at y 2 plus the box's local offset of 1 gives 3; a turn about Y leaves y unchanged.
    EXPECT_NEAR(obb.center.y, 3, 1e-5f);
    EXPECT_EQ(obb.extents, NxVec3(1, 2, 3));
    EXPECT_NEAR(obb.rot.getColumn(0).z, -1, 1e-5f);  // local X turned onto -Z
    EXPECT_NEAR(s[0]->getGlobalPosition().y, 3, 1e-5f);
    EXPECT_FLOAT_EQ(s[1]->isSphere()->getRadius(), 0.25f);
    EXPECT_EQ(s[1]->userData, &tag);
    EXPECT_FLOAT_EQ(s[2]->isCapsule()->getHeight(), 2);
    EXPECT_FLOAT_EQ(s[3]->isWheel()->getSteerAngle(), 0.3f);
    EXPECT_TRUE(s[3]->getFlag(NX_TRIGGER_ENABLE));
    EXPECT_FALSE(s[2]->getFlag(NX_TRIGGER_ENABLE));
    EXPECT_EQ(&s[2]->getActor(), a);
}

// A trigger slab sits at y 1 under a ball dropped from y 3. After 60 steps the ball must rest on
// the ground at its radius (0.2), having passed through the slab.
TEST(Shapes, TriggerShapesTakeNoPartInContacts) {
    TestWorld w;
    NxBoxShapeDesc box;
    box.dimensions.set(2, 0.1f, 2);
    box.shapeFlags |= NX_TRIGGER_ENABLE;
    NxActorDesc ad;
    ad.shapes.pushBack(&box);
    ad.globalPose.t.set(0, 1, 0);
    NxActor* trigger = w.scene->createActor(ad);
    ASSERT_NE(trigger, nullptr);
    NxActor* ball = w.sphere(NxVec3(0, 3, 0), 0.2f, 1000);
    w.step(60);  // falls 4.9 m in 1 s if nothing stops it at y = 1
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.2f, 0.01f);
}

// Gravity is off and there is no ground, so only the setters move the box.
TEST(Actors, PoseSettersKeepTheOtherHalf) {
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    NxActor* a = w.box(NxVec3(1, 2, 3), NxVec3(0.1f, 1, 0.5f), 1);
    NxQuat q(30, NxVec3(1, 1, 0));
    a->setGlobalOrientationQuat(q);
    EXPECT_NEAR(a->getGlobalPosition().x, 1, 1e-6f);
    NxQuat back = a->getGlobalOrientationQuat();
    // The absolute dot product is used because q and -q give the same rotation; a value of 1 means
    // the orientation is unchanged.
    EXPECT_NEAR(std::fabs(back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w), 1, 1e-5f);
    a->setGlobalPosition(NxVec3(4, 5, 6));
    EXPECT_NEAR(a->getGlobalOrientationQuat().w, q.w, 1e-5f);
    EXPECT_NEAR(a->getCMassGlobalPosition().z, 6, 1e-5f);
}

// Sleeping bodies keep the boxes the broad phase last had, so every pose the
// program sets must give the body its new box at once: a sleeping cube moved
// under a ball's path holds the ball on top (1 m up) rather than letting it
// fall to the ground.
TEST(Actors, ASleepingBodyMovedByTheProgramIsMetWhereItNowIs) {
    // The cube is heavy (100) and settles, so w.run(2) lets it fall asleep before it is moved.
    TestWorld w;
    NxActor* cube = w.box(NxVec3(3, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 100);
    w.run(2);
    ASSERT_TRUE(cube->isSleeping());
    cube->setGlobalPosition(NxVec3(0, 0.5f, 0));
    // The cube must still be asleep after the move, so the ball meets a sleeping body rather than
    // one that was woken.
    w.step(1);
    ASSERT_TRUE(cube->isSleeping());
    NxActor* ball = w.sphere(NxVec3(0, 2, 0), 0.2f, 1000);
    w.run(2);
    // The cube's top is at 1.0, plus the ball's radius of 0.2, gives 1.2; a ball that fell to the
    // ground would read 0.2.
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.2f, 0.01f);
}

}  // namespace
