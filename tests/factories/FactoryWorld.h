// A fixture that gives the factories their engine and scene: gravity
// (0, -9.8, 0), four fixed sub-steps of 1/240 s per 1/60 s frame, the
// default material and a ground plane y = 0, as the demonstration has them.
#pragma once

#include <gtest/gtest.h>

#include "engine/NxPhysics.h"
#include "physics/ActorFactories.h"
#include "physics/PhysicsGlobals.h"

class FactoryWorld : public ::testing::Test {
protected:
    void SetUp() override {
        gPhysicsSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc(), nullptr,
                                         "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
        ASSERT_NE(gPhysicsSDK, nullptr);
        NxSceneDesc sceneDesc;
        sceneDesc.gravity = NxVec3(0, -9.8f, 0);
        gScene = gPhysicsSDK->createScene(sceneDesc);
        ASSERT_NE(gScene, nullptr);
        gScene->setTiming(gTimeStep / 4, 4, NX_TIMESTEP_FIXED);
        NxMaterial* material = gScene->getMaterialFromIndex(0);
        material->setRestitution(0.5f);
        material->setStaticFriction(0.5f);
        material->setDynamicFriction(0.5f);
        NxPlaneShapeDesc planeDesc;
        NxActorDesc actorDesc;
        actorDesc.shapes.pushBack(&planeDesc);
        ASSERT_NE(gScene->createActor(actorDesc), nullptr);
    }
    void TearDown() override {
        if (gPhysicsSDK) NxReleasePhysicsSDK(gPhysicsSDK);
        gPhysicsSDK = nullptr;
        gScene = nullptr;
    }
    void Run(float seconds) {
        for (int frame = 0; frame < int(seconds / gTimeStep + 0.5f); ++frame) {
            gScene->simulate(gTimeStep);
            gScene->flushStream();
            gScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }
};
