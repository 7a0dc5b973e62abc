// Engine creation, scenes and their step contract.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

struct CreationCase {
    NxU32 version;
    const char* id;
    bool created;
    NxSDKCreateError error;
};

class SdkCreation : public ::testing::TestWithParam<CreationCase> {};

// Each case checks the returned pointer and the error code written back. The error starts at
// NXCE_RESET_ERROR, so a call that never writes it fails the comparison. NxReleasePhysicsSDK is
// then called on the result whether or not creation succeeded.
TEST_P(SdkCreation, RefusesOtherVersionsAndMalformedIdentifiers) {
    const CreationCase& c = GetParam();
    NxSDKCreateError error = NXCE_RESET_ERROR;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(c.version, nullptr, nullptr, NxPhysicsSDKDesc(), &error, c.id);
    EXPECT_EQ(sdk != nullptr, c.created);
    EXPECT_EQ(error, c.error);
    NxReleasePhysicsSDK(sdk);
}

// Well-formed identifiers are accepted in either letter case, and so is none. A version other than
// NX_PHYSICS_SDK_VERSION gives NXCE_WRONG_VERSION, with or without a valid identifier. An
// identifier one character short or long, with a space in place of a hyphen, or with a character
// that is not a hex digit, gives NXCE_DESCRIPTOR_INVALID.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdkCreation,
    ::testing::Values(
        CreationCase{NX_PHYSICS_SDK_VERSION, "6f3c2a1e-9b4d-4e8a-a1f2-0c7d5e3b9a64", true, NXCE_NO_ERROR},
        CreationCase{NX_PHYSICS_SDK_VERSION, "6F3C2A1E-9B4D-4E8A-A1F2-0C7D5E3B9A64", true, NXCE_NO_ERROR},
        CreationCase{NX_PHYSICS_SDK_VERSION, nullptr, true, NXCE_NO_ERROR},
        CreationCase{0x02070000, "6f3c2a1e-9b4d-4e8a-a1f2-0c7d5e3b9a64", false, NXCE_WRONG_VERSION},
        CreationCase{0, nullptr, false, NXCE_WRONG_VERSION},
        CreationCase{NX_PHYSICS_SDK_VERSION, "6f3c2a1e-9b4d-4e8a-a1f2-0c7d5e3b9a6", false, NXCE_DESCRIPTOR_INVALID},
        CreationCase{NX_PHYSICS_SDK_VERSION, "6f3c2a1e-9b4d-4e8a-a1f2-0c7d5e3b9a645", false, NXCE_DESCRIPTOR_INVALID},
        CreationCase{NX_PHYSICS_SDK_VERSION, "6f3c2a1e 9b4d-4e8a-a1f2-0c7d5e3b9a64", false, NXCE_DESCRIPTOR_INVALID},
        CreationCase{NX_PHYSICS_SDK_VERSION, "6f3c2a1e-9b4d-4e8a-a1f2-0c7d5e3b9a6g", false, NXCE_DESCRIPTOR_INVALID},
        CreationCase{NX_PHYSICS_SDK_VERSION, "", false, NXCE_DESCRIPTOR_INVALID}));

// With fixed timing the sub-step count is the number of whole sub-steps in dt, capped by maxIter:
// 1/30 s at h = 1/240 s gives 8, and 1/60 s at h = 1/60 s gives 1.
TEST(Scene, FixedTimingRunsWholeSubSteps) {
    TestWorld w({.ground = false});
    struct {
        float dt, h;
        NxU32 maxIter, expected;
    } cases[] = {
        {1.0f / 60, 1.0f / 240, 4, 4},  // the demonstration's timing
        {1.0f / 60, 1.0f / 240, 2, 2},  // capped by maxIter
        {1.0f / 30, 1.0f / 240, 8, 8},   {1.0f / 60, 1.0f / 60, 8, 1},
        {1.0f / 1000, 1.0f / 240, 4, 0},  // less than half a sub-step: nothing runs
    };
    for (auto& c : cases) {
        w.scene->setTiming(c.h, c.maxIter, NX_TIMESTEP_FIXED);
        // Repeating each call 100 times checks that the count stays the same on every call.
        // Leftover time never adds up to an extra sub-step: a hundred calls of 1/1000 s still run
        // none.
        for (int rep = 0; rep < 100; ++rep) {
            w.scene->simulate(c.dt);
            ASSERT_EQ(w.scene->getLastSubStepCount(), c.expected) << c.dt << " " << c.h;
        }
        // A single non-blocking fetchResults after the 100 simulate calls must already report the
        // rigid bodies finished.
        EXPECT_TRUE(w.scene->fetchResults(NX_RIGID_BODY_FINISHED, false));
    }
    NxReal h;
    NxU32 it;
    NxTimeStepMethod m;
    w.scene->getTiming(h, it, m);
    EXPECT_EQ(m, NX_TIMESTEP_FIXED);
}

TEST(Scene, ListsActorsInCreationOrderAndReleasesThem) {
    TestWorld w;
    NxActor* a = w.box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1);
    NxActor* b = w.sphere(NxVec3(3, 1, 0), 0.5f, 0);
    NxActor* c = w.sphere(NxVec3(6, 1, 0), 0.5f, 1);
    ASSERT_EQ(w.scene->getNbActors(), 4u);
    NxActor** list = w.scene->getActors();
    EXPECT_EQ(list[0], w.ground);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(list[3], c);
    // Releasing b closes the gap in the list, so c moves from index 3 to 2.
    w.scene->releaseActor(*b);
    ASSERT_EQ(w.scene->getNbActors(), 3u);
    EXPECT_EQ(w.scene->getActors()[2], c);
    w.step(10);  // the world runs on without the released actor
}

TEST(Scene, DefaultMaterialIsIndexZeroAndAdjustable) {
    TestWorld w({.ground = false});
    NxMaterial* m = w.scene->getMaterialFromIndex(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getMaterialIndex(), 0);
    m->setRestitution(0.5f);
    m->setStaticFriction(0.5f);
    m->setDynamicFriction(0.5f);
    EXPECT_FLOAT_EQ(w.scene->getMaterialFromIndex(0)->getRestitution(), 0.5f);
    // Only the default material exists until createMaterial is called, so index 1 is null. The
    // next material created takes index 1, and a restitution of 2 makes creation fail.
    EXPECT_EQ(w.scene->getMaterialFromIndex(1), nullptr);
    NxMaterialDesc md;
    md.restitution = 0.25f;
    NxMaterial* second = w.scene->createMaterial(md);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getMaterialIndex(), 1);
    md.restitution = 2;  // not a restitution
    EXPECT_EQ(w.scene->createMaterial(md), nullptr);
}

TEST(Sdk, RefusesInvalidSceneDescriptors) {
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc sd;
    sd.gravity.y = NAN;
    EXPECT_EQ(sdk->createScene(sd), nullptr);
    // setToDefault between tries resets the descriptor, so each refusal comes from the one field
    // just changed: a NaN gravity component, then a zero maxTimestep.
    sd.setToDefault();
    sd.maxTimestep = 0;
    EXPECT_EQ(sdk->createScene(sd), nullptr);
    sd.setToDefault();
    NxScene* s = sdk->createScene(sd);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sdk->getNbScenes(), 1u);
    sdk->releaseScene(*s);
    EXPECT_EQ(sdk->getNbScenes(), 0u);
    NxReleasePhysicsSDK(sdk);
}

}  // namespace
