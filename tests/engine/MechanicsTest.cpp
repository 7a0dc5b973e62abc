// The engine against mechanics: every expectation is an analytic result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/TestWorld.h"

namespace {

TEST(Mechanics, FreeFallForOneSecond) {
    TestWorld w({.ground = false});
    NxActor* ball = w.sphere(NxVec3(0, 100, 0), 0.5f, 1000);
    w.step(60);
    // y = y0 - g t^2 / 2 and v = -g t. Semi-implicit Euler at h = 1/240 s
    // overshoots the drop by g h t / 2 = 0.02 m (0.4 %): 1 % holds it.
    EXPECT_NEAR(100 - ball->getGlobalPosition().y, 0.5f * kG, 0.01f * 0.5f * kG);
    EXPECT_NEAR(ball->getLinearVelocity().y, -kG, 0.01f * kG);
}

struct ForceCase {
    NxForceMode mode;
    float expectedDv;  // m/s for a push of 500 on 2 kg
};

class OneStepOfForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(OneStepOfForce, ChangesVelocityAsItsModeSays) {
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    NxBodyDesc body;
    body.mass = 2;
    NxSphereShapeDesc shape;
    shape.radius = 0.45f;
    NxActorDesc ad;
    ad.shapes.pushBack(&shape);
    ad.body = &body;
    NxActor* a = w.scene->createActor(ad);
    ASSERT_NE(a, nullptr);
    ASSERT_FLOAT_EQ(a->getMass(), 2);
    a->addForce(NxVec3(500, 0, 0), GetParam().mode, true);
    w.step(1);
    EXPECT_NEAR(a->getLinearVelocity().x, GetParam().expectedDv, 1e-4f * GetParam().expectedDv);
    // A force lasts one simulate call only.
    w.step(1);
    EXPECT_NEAR(a->getLinearVelocity().x, GetParam().expectedDv, 1e-4f * GetParam().expectedDv);
}

INSTANTIATE_TEST_SUITE_P(Modes, OneStepOfForce,
                         ::testing::Values(ForceCase{NX_FORCE, 500.0f / 2 / 60},      // F t / m
                                           ForceCase{NX_IMPULSE, 500.0f / 2},         // J / m
                                           ForceCase{NX_VELOCITY_CHANGE, 500.0f},     // dv
                                           ForceCase{NX_ACCELERATION, 500.0f / 60},   // a t
                                           ForceCase{NX_SMOOTH_IMPULSE, 500.0f / 2},  // J / m, spread over the step
                                           ForceCase{NX_SMOOTH_VELOCITY_CHANGE, 500.0f}));

TEST(Mechanics, ForcesOnSleepingBodies) {
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    NxActor* a = w.sphere(NxVec3(0, 0, 0), 0.5f, 1000);
    a->putToSleep();
    a->addForce(NxVec3(100, 0, 0), NX_FORCE, false);  // does not wake: ignored
    w.step(1);
    EXPECT_TRUE(a->isSleeping());
    EXPECT_EQ(a->getLinearVelocity().x, 0);
    a->addForce(NxVec3(100, 0, 0), NX_FORCE, true);
    EXPECT_FALSE(a->isSleeping());
    w.step(1);
    EXPECT_NEAR(a->getLinearVelocity().x, 100.0f / a->getMass() / 60, 1e-5f);
}

// A box released on a static board tilted by theta, friction 0.5 on both.
float SlideAfterOneSecond(float thetaDegrees) {
    TestWorld w({.ground = false});
    NxMaterial* m = w.scene->getMaterialFromIndex(0);
    m->setStaticFriction(0.5f);
    m->setDynamicFriction(0.5f);
    NxQuat q(thetaDegrees, NxVec3(0, 0, 1));
    NxMat33 rot(q);
    NxActor* board = w.box(NxVec3(0, 0, 0), NxVec3(20, 0.5f, 2), 0);
    board->setGlobalOrientationQuat(q);
    NxVec3 up = rot.getColumn(1), along = rot.getColumn(0);
    NxActor* block = w.box(up * 0.75f, NxVec3(0.25f, 0.25f, 0.25f), 500);
    block->setGlobalOrientationQuat(q);
    w.step(6);  // settle into contact
    NxVec3 start = block->getGlobalPosition();
    w.step(60);
    return -(block->getGlobalPosition() - start).dot(along);
}

TEST(Mechanics, FrictionHoldsBelowTheFrictionAngleAndSlidesAbove) {
    // tan(theta) < mu = 0.5 (26.6 degrees): static friction holds.
    EXPECT_LT(std::fabs(SlideAfterOneSecond(20)), 0.005f);
    // Above it the block slides with a = g (sin - mu cos).
    for (float theta : {35.0f, 45.0f}) {
        float t = theta * NxPi / 180;
        float a = kG * (std::sin(t) - 0.5f * std::cos(t));
        // Measured from 0.1 s on, with the speed of the first 0.1 s included:
        // s = a (1.1^2 - 0.1^2) / 2. 5 % covers contact settling.
        float expected = 0.5f * a * (1.1f * 1.1f - 0.1f * 0.1f);
        EXPECT_NEAR(SlideAfterOneSecond(theta), expected, 0.05f * expected) << theta;
    }
}

TEST(Mechanics, BounceKeepsTheCombinedRestitution) {
    TestWorld w;
    w.scene->getMaterialFromIndex(0)->setRestitution(0.5f);
    NxActor* ball = w.sphere(NxVec3(0, 2.5f, 0), 0.5f, 1000);
    // Falls 2 m onto the plane: impact at sqrt(2 g 2); e = 0.5 gives a
    // rebound to e^2 * 2 = 0.5 m.
    float peak = 0;
    bool bounced = false;
    for (int i = 0; i < 120; ++i) {
        w.step(1);
        float v = ball->getLinearVelocity().y;
        if (v > 0) bounced = true;
        if (bounced) peak = std::max(peak, ball->getGlobalPosition().y - 0.5f);
    }
    ASSERT_TRUE(bounced);
    EXPECT_NEAR(peak, 0.5f, 0.05f);  // 10 %: contact detected up to one sub-step late
}

TEST(Mechanics, MassAndCentreOfMassOfSeveralShapesFromDensity) {
    TestWorld w({.ground = false});
    NxBoxShapeDesc box;  // 2 x 2 x 2 at x = 1.5: 8 m^3
    box.dimensions.set(1, 1, 1);
    box.localPose.t.set(1.5f, 0, 0);
    NxSphereShapeDesc ball;  // r = 1 at x = -1.5: 4.18879 m^3
    ball.radius = 1;
    ball.localPose.t.set(-1.5f, 0, 0);
    NxCapsuleShapeDesc cap;  // r = 0.5, h = 2 along z at y = 2: pi/4*2 + pi/6 = 2.094395 m^3
    cap.radius = 0.5f;
    cap.height = 2;
    cap.localPose.t.set(0, 2, 0);
    cap.localPose.M.fromQuat(NxQuat(90, NxVec3(1, 0, 0)));
    NxBodyDesc body;
    NxActorDesc ad;
    ad.shapes.pushBack(&box);
    ad.shapes.pushBack(&ball);
    ad.shapes.pushBack(&cap);
    ad.body = &body;
    ad.density = 2;
    ad.globalPose.t.set(10, 0, 0);
    NxActor* a = w.scene->createActor(ad);
    ASSERT_NE(a, nullptr);
    const double vBox = 8, vBall = 4.0 / 3 * M_PI, vCap = M_PI * 0.25 * 2 + 4.0 / 3 * M_PI * 0.125;
    const double m = 2 * (vBox + vBall + vCap);
    EXPECT_NEAR(a->getMass(), m, 1e-4 * m);
    NxVec3 com = a->getCMassGlobalPosition();
    EXPECT_NEAR(com.x, 10 + 2 * (1.5 * vBox - 1.5 * vBall) / m, 1e-4);
    EXPECT_NEAR(com.y, 2 * (2 * vCap) / m, 1e-4);
    EXPECT_NEAR(com.z, 0, 1e-5);
    EXPECT_EQ(a->getNbShapes(), 3u);
    // The actor frame is where it was put, whatever the centre of mass.
    EXPECT_NEAR(a->getGlobalPosition().x, 10, 1e-5);
    EXPECT_NEAR(a->getShapes()[0]->getGlobalPosition().x, 11.5f, 1e-5);
}

TEST(Mechanics, InertiaOfSolidShapes) {
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    struct {
        NxShapeDesc* shape;
        NxVec3 perMass;
    } cases[3];
    NxBoxShapeDesc box;
    box.dimensions.set(0.5f, 1, 1.5f);  // I/m = (b^2 + c^2) / 3 ...
    NxSphereShapeDesc ball;
    ball.radius = 0.5f;  // I/m = 2 r^2 / 5
    NxCapsuleShapeDesc cap;
    cap.radius = 0.5f;
    cap.height = 1;  // exact solid capsule: I/m = (0.3025, 0.115, 0.3025) for r = 0.5, h = 1
    cases[0] = {&box, NxVec3((1 + 2.25f) / 3, (0.25f + 2.25f) / 3, (0.25f + 1) / 3)};
    cases[1] = {&ball, NxVec3(0.1f, 0.1f, 0.1f)};
    cases[2] = {&cap, NxVec3(0.3025f, 0.115f, 0.3025f)};
    for (auto& c : cases) {
        NxBodyDesc body;
        body.mass = 1;
        NxActorDesc ad;
        ad.shapes.pushBack(c.shape);
        ad.body = &body;
        NxActor* a = w.scene->createActor(ad);
        ASSERT_NE(a, nullptr);
        NxVec3 i = a->getMassSpaceInertiaTensor();
        // Principal axes may come in any order: compare sorted moments.
        float got[3] = {i.x, i.y, i.z}, want[3] = {c.perMass.x, c.perMass.y, c.perMass.z};
        std::sort(got, got + 3);
        std::sort(want, want + 3);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-4f) << c.shape->getType();
    }
}

TEST(Mechanics, KinematicBodyNeitherFallsNorIsPushed) {
    TestWorld w;
    NxActor* k = w.box(NxVec3(0, 3, 0), NxVec3(1, 0.2f, 1), 100);
    k->raiseBodyFlag(NX_BF_KINEMATIC);
    EXPECT_TRUE(k->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_TRUE(k->isDynamic());
    NxActor* onTop = w.box(NxVec3(0, 3.7f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1000);
    NxActor* hitter = w.sphere(NxVec3(-3, 3, 0), 0.2f, 5000);
    hitter->setLinearVelocity(NxVec3(10, 0, 0));
    k->addForce(NxVec3(0, 1e6f, 0));  // forces do not move it
    w.step(120);
    EXPECT_NEAR(k->getGlobalPosition().y, 3, 1e-6f);
    EXPECT_NEAR(k->getGlobalPosition().x, 0, 1e-6f);
    EXPECT_NEAR(onTop->getGlobalPosition().y, 3.7f, 0.01f);  // it holds what rests on it
    EXPECT_FALSE(k->isSleeping());
    // Moved by the program, it carries the box along.
    for (int i = 1; i <= 60; ++i) {
        k->moveGlobalPosition(NxVec3(0, 3 + i * 0.01f, 0));
        w.step(1);
    }
    EXPECT_NEAR(k->getGlobalPosition().y, 3.6f, 1e-5f);
    EXPECT_NEAR(onTop->getGlobalPosition().y, 4.3f, 0.02f);
    // Back to dynamic, it falls.
    k->clearBodyFlag(NX_BF_KINEMATIC);
    w.step(10);
    EXPECT_LT(k->getLinearVelocity().y, -0.5f);
}

TEST(Mechanics, DisabledGravityAndDamping) {
    TestWorld w({.ground = false});
    NxActor* floating = w.sphere(NxVec3(0, 10, 0), 0.5f, 100);
    floating->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxActor* spinning = w.sphere(NxVec3(5, 10, 0), 0.5f, 100);
    spinning->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    spinning->setAngularDamping(0.5f);
    spinning->setAngularVelocity(NxVec3(0, 10, 0));
    w.step(60);
    EXPECT_FLOAT_EQ(floating->getGlobalPosition().y, 10);
    // d(omega)/dt = -c omega: omega(1 s) = 10 e^-0.5.
    EXPECT_NEAR(spinning->getAngularVelocity().y, 10 * std::exp(-0.5f), 0.01f);
    floating->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
    w.step(60);
    EXPECT_NEAR(floating->getLinearVelocity().y, -kG, 0.01f * kG);
}

TEST(Mechanics, AngularSpeedCapHoldsAtEverySubStep) {
    TestWorld w({.ground = false, .gravity = NxVec3(0, 0, 0)});
    NxActor* a = w.box(NxVec3(0, 0, 0), NxVec3(0.1f, 2, 2.5f), 1300);
    a->setAngularDamping(0);
    a->setMaxAngularVelocity(5);
    for (int i = 0; i < 120; ++i) {
        a->addTorque(NxVec3(0, 0, 5e5f));
        w.step(1);
        ASSERT_LE(a->getAngularVelocity().magnitude(), 5.0f * 1.0001f);
    }
    EXPECT_NEAR(a->getAngularVelocity().z, 5, 1e-3f);
}

}  // namespace
