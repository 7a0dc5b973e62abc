// Validity of the scene and material descriptors.
#include "engine/NxScene.h"

bool NxSceneDesc::isValid() const {
    return gravity.isFinite() && NxIsFinite(maxTimestep) && maxTimestep > 0 && maxIter > 0 &&
           simType == NX_SIMULATION_SW;
}

bool NxMaterialDesc::isValid() const {
    return NxIsFinite(restitution) && restitution >= 0 && restitution <= 1 && NxIsFinite(staticFriction) &&
           staticFriction >= 0 && NxIsFinite(dynamicFriction) && dynamicFriction >= 0;
}
