// Everything of the engine layer in one include.
#pragma once

#include "engine/NxFoundation.h"
#include "engine/NxStream.h"
#include "engine/NxShapeDesc.h"
#include "engine/NxShape.h"
#include "engine/NxActor.h"
#include "engine/NxScene.h"
#include "engine/NxMesh.h"
#include "engine/NxCooking.h"
#include "engine/NxPhysicsSDK.h"
#include "engine/NxUtilLib.h"
#include "engine/NxJoint.h"
