// The keyboard and special-key callbacks driven directly, on the world the
// demonstration builds: what each key changes and what the pushes do to the
// bodies, checked against F = m a.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AppFixture.h"
#include "app/FrameLoop.h"
#include "app/Input.h"
#include "render/GL.h"
#include "support/GlProbes.h"
#include "support/GlTestWindow.h"
#include "support/TestWorld.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = -9.8f;

// A snapshot of what the character keys may change.
struct KeyState {
    bool paused;
    NxU32 actors;
    NxActor* selected;
    bool shotVisible;
    bool operator==(const KeyState&) const = default;
};

KeyState Snapshot() { return {gPaused, gScene->getNbActors(), gSelectedActor, gShotVisible}; }

using Keyboard = AppWorld;

TEST_F(Keyboard, OnlySpaceNAndPActAndUpperCaseLettersDoNothing) {
    for (int key = 0; key < 256; ++key) {
        if (key == 27 || key == ' ' || key == 'n' || key == 'p') continue;
        const KeyState before = Snapshot();
        KeyboardCallback(static_cast<unsigned char>(key), 100, 100);
        EXPECT_EQ(Snapshot(), before) << "key " << key;
    }
}

TEST_F(Keyboard, PTogglesThePause) {
    KeyboardCallback('p', 0, 0);
    EXPECT_TRUE(gPaused);
    KeyboardCallback('p', 0, 0);
    EXPECT_FALSE(gPaused);
}

TEST_F(Keyboard, NSelectsTheNextSelectableActor) {
    NxActor* ball = gSelectedActor;
    KeyboardCallback('n', 0, 0);
    EXPECT_NE(gSelectedActor, ball);
    EXPECT_TRUE(IsSelectable(gSelectedActor));
}

TEST_F(Keyboard, SpaceThrowsASphereOf2KgAndRadius045FromTheThrowPoint) {
    const NxU32 before = gScene->getNbActors();
    KeyboardCallback(' ', 0, 0);
    ASSERT_EQ(gScene->getNbActors(), before + 1);
    NxActor* sphere = gScene->getActors()[before];
    ASSERT_TRUE(sphere->isDynamic());
    ASSERT_EQ(sphere->getNbShapes(), 1u);
    NxSphereShape* shape = sphere->getShapes()[0]->isSphere();
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getRadius(), 0.45f);
    EXPECT_NEAR(sphere->getMass(), 2.0f, 1e-4f);
    const NxVec3 p = sphere->getGlobalPosition();
    EXPECT_FLOAT_EQ(p.x, -8.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);

    EXPECT_TRUE(gShotVisible);
    EXPECT_EQ(gShot.origin, NxVec3(-8, 0, 0));
    EXPECT_EQ(gShot.direction, NxVec3(0.5f, 0.5f, 0));
    EXPECT_EQ(gShot.length, 3.0f);

    // 500 N along X on 2 kg for one frame: 500 / 2 / 60 m/s. The sphere
    // starts half in the ground, whose push-out is along Y alone.
    StepPhysics();
    EXPECT_NEAR(sphere->getLinearVelocity().x, 500.0f / 2.0f * kStep, 0.05f * 500.0f / 2.0f * kStep);
    EXPECT_GT(sphere->getLinearVelocity().y, 0.9f * (500.0f / 2.0f + kGravity) * kStep);
    for (int i = 0; i < 30; ++i) StepPhysics();
    EXPECT_GT(sphere->getGlobalPosition().x, -7.0f) << "it flies towards +X";
    EXPECT_GT(sphere->getGlobalPosition().y, 0.45f) << "and up, out of the ground";
}

TEST_F(Keyboard, EveryPressAddsOneMoreSphereAlsoWhilePaused) {
    const NxU32 before = gScene->getNbActors();
    gPaused = true;
    for (int i = 0; i < 3; ++i) KeyboardCallback(' ', 0, 0);
    EXPECT_EQ(gScene->getNbActors(), before + 3);
    NxActor* last = gScene->getActors()[before + 2];
    const NxVec3 p = last->getGlobalPosition();
    for (int i = 0; i < 10; ++i) StepPhysics();
    EXPECT_EQ(last->getGlobalPosition(), p) << "nothing moves while paused";
}

TEST_F(Keyboard, EscapeEndsTheProcessWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the software renderer runs threads
    EXPECT_EXIT(KeyboardCallback(27, 0, 0), ::testing::ExitedWithCode(0), "");
}

// The special keys on a body of known mass high above the ground.
class SpecialKeys : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
        NxBodyDesc body;
        body.mass = 4.0f;
        NxActorDesc desc;
        desc.shapes.pushBack(&box);
        desc.body = &body;
        desc.globalPose.t = NxVec3(0, 60, -40);
        actor = gScene->createActor(desc);
        ASSERT_NE(actor, nullptr);
        gSelectedActor = actor;
    }
    // Velocity change over one frame beyond free fall.
    NxVec3 PushOverOneFrame() {
        const NxVec3 v0 = actor->getLinearVelocity();
        StepPhysics();
        return actor->getLinearVelocity() - v0 - NxVec3(0, kGravity * kStep, 0);
    }
    NxActor* actor = nullptr;
};

struct ArrowCase {
    const char* name;
    int key;
    int modifiers;
    NxVec3 dir;
};

class ArrowKeys : public SpecialKeys, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeys, PushTheSelectedActorWith2000NAndShowTheArrow) {
    const ArrowCase& c = GetParam();
    HandleSpecialKey(c.key, c.modifiers);
    EXPECT_TRUE(gForceActive);
    EXPECT_EQ(gForceVec, c.dir * 2000.0f);
    EXPECT_EQ(gForcePos, actor->getCMassGlobalPosition());
    const NxVec3 dv = PushOverOneFrame();
    const NxVec3 expected = c.dir * (2000.0f / 4.0f * kStep);
    EXPECT_NEAR(dv.x, expected.x, 1e-3f);
    EXPECT_NEAR(dv.y, expected.y, 1e-3f);
    EXPECT_NEAR(dv.z, expected.z, 1e-3f);
}

const int kCtrl = GLUT_ACTIVE_CTRL, kShift = GLUT_ACTIVE_SHIFT, kAlt = GLUT_ACTIVE_ALT;

INSTANTIATE_TEST_SUITE_P(Keys, ArrowKeys,
                         ::testing::Values(ArrowCase{"Left", GLUT_KEY_LEFT, 0, NxVec3(-1, 0, 0)},
                                           ArrowCase{"Right", GLUT_KEY_RIGHT, 0, NxVec3(1, 0, 0)},
                                           ArrowCase{"Up", GLUT_KEY_UP, 0, NxVec3(0, 0, -1)},
                                           ArrowCase{"Down", GLUT_KEY_DOWN, 0, NxVec3(0, 0, 1)},
                                           ArrowCase{"CtrlLeft", GLUT_KEY_LEFT, kCtrl, NxVec3(-1, 0, 0)},
                                           ArrowCase{"CtrlRight", GLUT_KEY_RIGHT, kCtrl, NxVec3(1, 0, 0)},
                                           ArrowCase{"CtrlUp", GLUT_KEY_UP, kCtrl, NxVec3(0, 1, 0)},
                                           ArrowCase{"CtrlDown", GLUT_KEY_DOWN, kCtrl, NxVec3(0, -1, 0)},
                                           ArrowCase{"CtrlShiftUp", GLUT_KEY_UP, kCtrl | kShift, NxVec3(0, 0, -1)},
                                           ArrowCase{"CtrlAltUp", GLUT_KEY_UP, kCtrl | kAlt, NxVec3(0, 0, -1)},
                                           ArrowCase{"ShiftDown", GLUT_KEY_DOWN, kShift, NxVec3(0, 0, 1)},
                                           ArrowCase{"AltDown", GLUT_KEY_DOWN, kAlt, NxVec3(0, 0, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialKeys, OtherSpecialKeysPushNothingWhateverTheArrowState) {
    const int others[] = {GLUT_KEY_F1,   GLUT_KEY_F12, GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_DOWN,
                          GLUT_KEY_HOME, GLUT_KEY_END, GLUT_KEY_INSERT,  0};
    for (bool active : {false, true}) {
        for (int key : others) {
            gForceActive = active;
            gForceVec = NxVec3(1, 2, 3);
            SpecialKeyCallback(key, 0, 0);
            EXPECT_EQ(gForceActive, active) << key;
            EXPECT_EQ(gForceVec, NxVec3(1, 2, 3)) << key;
            const NxVec3 dv = PushOverOneFrame();
            EXPECT_NEAR(dv.magnitude(), 0.0f, 1e-4f) << key;
        }
    }
}

TEST_F(SpecialKeys, ReleasingAnyArrowHidesTheArrowEvenWithAnotherHeld) {
    for (int released : {GLUT_KEY_LEFT, GLUT_KEY_UP, GLUT_KEY_RIGHT, GLUT_KEY_DOWN}) {
        SpecialKeyCallback(GLUT_KEY_LEFT, 0, 0);
        SpecialKeyCallback(GLUT_KEY_UP, 0, 0);
        SpecialKeyUpCallback(released, 0, 0);
        EXPECT_FALSE(gForceActive) << released;
    }
    gForceActive = true;
    SpecialKeyUpCallback(GLUT_KEY_F1, 0, 0);
    EXPECT_TRUE(gForceActive) << "releasing another key changes nothing";
}

TEST_F(SpecialKeys, APushWakesASleepingActor) {
    actor->putToSleep();
    HandleSpecialKey(GLUT_KEY_RIGHT, 0);
    EXPECT_FALSE(actor->isSleeping());
}

TEST_F(SpecialKeys, WhilePausedAPushWaitsForTheNextStep) {
    gPaused = true;
    HandleSpecialKey(GLUT_KEY_RIGHT, 0);
    const NxVec3 p = actor->getGlobalPosition();
    StepPhysics();
    EXPECT_EQ(actor->getGlobalPosition(), p);
    gPaused = false;
    const NxVec3 dv = PushOverOneFrame();
    EXPECT_NEAR(dv.x, 2000.0f / 4.0f * kStep, 1e-3f);
}

TEST_F(SpecialKeys, WithNoActorSelectedNothingIsPushed) {
    gSelectedActor = nullptr;
    HandleSpecialKey(GLUT_KEY_RIGHT, 0);
    EXPECT_EQ(gForceVec, NxVec3(0, 0, 0));
    EXPECT_NEAR(PushOverOneFrame().magnitude(), 0.0f, 1e-4f);
}

// DrawForce: a yellow arrow of length 3 from where the push happened.
using ForceArrow = SpecialKeys;

TEST_F(ForceArrow, IsRescaledToLength3InPlaceAndDrawnFromThePushPoint) {
    gForcePos = NxVec3(1, -2, 0);
    NxVec3 force(0, 4000, 0);
    UseGlTestWindow(512, 512);
    const Feedback fb = CaptureFeedback(4, [&] { DrawForce(nullptr, force, NxVec3(1, 1, 0)); });
    EXPECT_EQ(force, NxVec3(0, 3, 0));
    ASSERT_EQ(fb.lines.size(), 5u);
    EXPECT_NEAR(fb.lines[0].a.y, -2.0f, 2e-3f);
    EXPECT_NEAR(fb.lines[0].b.y, 1.0f, 2e-3f);
    EXPECT_NEAR(fb.lines[0].b.x, 1.0f, 2e-3f);
}

TEST_F(ForceArrow, IsNotDrawnForAForceWeakerThanATenthOfANewton) {
    NxVec3 weak(0.05f, 0, 0);
    UseGlTestWindow(512, 512);
    const Feedback fb = CaptureFeedback(4, [&] { DrawForce(nullptr, weak, NxVec3(1, 1, 0)); });
    EXPECT_TRUE(fb.lines.empty());
    EXPECT_EQ(weak, NxVec3(0.05f, 0, 0));
}

// IsSelectable and SelectNextActor on a scene of every kind of actor.
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        ground = world.groundPlane();
        wall = world.box(NxVec3(0, 1, 0), NxVec3(1, 1, 1), 0);
        a = world.box(NxVec3(3, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.0f);
        // A trigger has no volume for the engine, so its body gets an explicit mass and inertia.
        NxSphereShapeDesc sensor;
        sensor.shapeFlags |= NX_TRIGGER_ON_STAY;
        NxBodyDesc sensorBody;
        sensorBody.mass = 1.0f;
        sensorBody.massSpaceInertia = NxVec3(1, 1, 1);
        NxActorDesc sensorDesc;
        sensorDesc.shapes.pushBack(&sensor);
        sensorDesc.body = &sensorBody;
        sensorDesc.globalPose.t = NxVec3(6, 1, 0);
        trigger = gScene->createActor(sensorDesc);
        kinematic = world.sphere(NxVec3(9, 1, 0), 0.5f, 1.0f);
        kinematic->raiseBodyFlag(NX_BF_KINEMATIC);
        NxBoxShapeDesc solid, sensorPart;
        sensorPart.shapeFlags |= NX_TRIGGER_ON_ENTER;
        sensorPart.localPose.t = NxVec3(0, 2, 0);
        NxActorDesc twoShapes;
        NxBodyDesc body;
        twoShapes.shapes.pushBack(&sensorPart);
        twoShapes.shapes.pushBack(&solid);
        twoShapes.body = &body;
        twoShapes.density = 1.0f;
        twoShapes.globalPose.t = NxVec3(12, 1, 0);
        partTrigger = gScene->createActor(twoShapes);
        b = world.box(NxVec3(15, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.0f);
    }
    TestWorld world{{.ground = false}};  // gScene while it lives
    NxActor *ground, *wall, *a, *trigger, *kinematic, *partTrigger, *b;
};

TEST_F(Selection, DynamicAndKinematicActorsWithoutTriggersAreSelectable) {
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(partTrigger, nullptr);
    const std::pair<NxActor*, bool> cases[] = {{ground, false},   {wall, false},        {a, true}, {trigger, false},
                                               {kinematic, true}, {partTrigger, false}, {b, true}};
    for (const auto& [actor, selectable] : cases) EXPECT_EQ(IsSelectable(actor), selectable);
}

TEST_F(Selection, NWalksTheSelectableActorsInSceneOrderAndWraps) {
    gSelectedActor = a;
    const NxActor* expected[] = {kinematic, b, a, kinematic};
    for (const NxActor* next : expected) {
        SelectNextActor();
        EXPECT_EQ(gSelectedActor, next);
    }
}

TEST_F(Selection, AnUnknownSelectionStaysAndASingleSelectableActorKeepsItself) {
    gSelectedActor = nullptr;
    SelectNextActor();
    EXPECT_EQ(gSelectedActor, nullptr);

    TestWorld lonely{{.ground = false}};  // gScene while it lives
    lonely.groundPlane();
    NxActor* only = lonely.sphere(NxVec3(0, 1, 0), 0.5f, 1.0f);
    lonely.box(NxVec3(3, 1, 0), NxVec3(1, 1, 1), 0);
    gSelectedActor = only;
    SelectNextActor();
    EXPECT_EQ(gSelectedActor, only);
}

using MachineSelection = AppWorld;

TEST_F(MachineSelection, NCyclesThroughEverySelectableActorOnceAndBackToTheBall) {
    NxActor* ball = gSelectedActor;
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->getShapes()[0]->isSphere(), nullptr);
    std::vector<NxActor*> selectable;
    const NxU32 n = gScene->getNbActors();
    NxU32 ballIndex = 0;
    for (NxU32 i = 0; i < n; ++i) {
        if (gScene->getActors()[i] == ball) ballIndex = i;
    }
    for (NxU32 k = 1; k <= n; ++k) {
        NxActor* actor = gScene->getActors()[(ballIndex + k) % n];
        if (IsSelectable(actor)) selectable.push_back(actor);
    }
    // 45 dominoes, the pulley boxes, the seesaw planks and weights, the ball, three hubs and three paddles.
    EXPECT_EQ(selectable.size(), 45u + 2 + 4 + 1 + 3 + 3);
    for (NxActor* expected : selectable) {
        KeyboardCallback('n', 0, 0);
        ASSERT_EQ(gSelectedActor, expected);
        EXPECT_TRUE(gSelectedActor->isDynamic());
    }
    EXPECT_EQ(gSelectedActor, ball);
}

}  // namespace
