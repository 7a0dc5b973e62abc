#include "AppFixture.h"

#include "app/FrameLoop.h"
#include "physics/World.h"
#include "support/GlTestWindow.h"

void ResetApplicationState() {
    gCameraAngleX = 15.0f;
    gCameraAngleY = 0.0f;
    gCameraZoom = -30.0f;
    gMouseMode = 1;
    gLastMouseX = gLastMouseY = 0;
    gFrameCount = 0;
    gLastFpsTime = 0;
    gFps = 0.0f;
    gFpsText[0] = '\0';
    gPaused = false;
    gForceActive = false;
    gForceVec = NxVec3(0, 0, 0);
    gForcePos = NxVec3(0, 0, 0);
    gShotVisible = false;
    gShot = ThrowArrow();
    gDrawWireMeshes = true;
}

void AppWorld::SetUp() {
    UseGlTestWindow(kGlTestWindowWidth, kGlTestWindowHeight);
    ResetApplicationState();
    InitGL();
    ReshapeCallback(kGlTestWindowWidth, kGlTestWindowHeight);
    InitPhysics();
}

void AppWorld::TearDown() {
    ReleasePhysics();
    gScene = nullptr;
    gPhysicsSDK = nullptr;
    gSelectedActor = nullptr;
}
