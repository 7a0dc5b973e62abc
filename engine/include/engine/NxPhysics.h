// Everything of the engine layer in one include.
#pragma once

#include "engine/NxActor.h"
#include "engine/NxCooking.h"
#include "engine/NxFoundation.h"
#include "engine/NxJoint.h"
#include "engine/NxMesh.h"
#include "engine/NxPhysicsSDK.h"
#include "engine/NxScene.h"
#include "engine/NxShape.h"
#include "engine/NxShapeDesc.h"
#include "engine/NxStream.h"
#include "engine/NxUtilLib.h"
