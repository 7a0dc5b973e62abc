#include "app/AppGlobals.h"

float gCameraAngleX = 15.0f;
float gCameraAngleY = 0.0f;
float gCameraZoom = -30.0f;
int gMouseMode = 1;
int gLastMouseX = 0;
int gLastMouseY = 0;

int gFrameCount = 0;
int gLastFpsTime = 0;
float gFps = 0.0f;
char gFpsText[512] = "";

bool gPaused = false;

bool gForceActive = false;
NxVec3 gForceVec(0.0f, 0.0f, 0.0f);
NxVec3 gForcePos(0.0f, 0.0f, 0.0f);
const float gForceStrength = 2000.0f;

bool gShotVisible = false;
ThrowArrow gShot;

bool gDrawWireMeshes = true;
