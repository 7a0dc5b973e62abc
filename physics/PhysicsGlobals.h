// The engine and scene handles of the demonstration and its selected actor.
// Process lifetime; written during start-up (and by the input callbacks for
// the selection), read everywhere on the toolkit's one thread.
#pragma once

#include "engine/NxPhysics.h"

extern NxPhysicsSDK* gPhysicsSDK;  // the engine; null until InitPhysics
extern NxScene* gScene;            // the one scene; null until InitPhysics
extern const float gTimeStep;      // simulated seconds per frame: 1/60
extern NxActor* gSelectedActor;    // pushed by the arrow keys, outlined in yellow; null at start
