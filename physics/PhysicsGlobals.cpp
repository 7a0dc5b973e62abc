#include "physics/PhysicsGlobals.h"

NxPhysicsSDK* gPhysicsSDK = nullptr;
NxScene* gScene = nullptr;
const float gTimeStep = 1.0f / 60.0f;
NxActor* gSelectedActor = nullptr;
