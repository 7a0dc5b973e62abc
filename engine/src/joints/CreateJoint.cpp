// Placeholder until the joints land: descriptors keep their defaults and no
// joint can be created.
#include "joints/CreateJoint.h"

NxJoint* CreateJoint(Scene&, const NxJointDesc&) { return nullptr; }
void DestroyJoint(NxJoint*) {}

void NxJointDesc::setToDefault() {
    actor[0] = actor[1] = nullptr;
    for (int i = 0; i < 2; ++i) {
        localNormal[i].set(1, 0, 0);
        localAxis[i].set(0, 0, 1);
        localAnchor[i].zero();
    }
    maxForce = maxTorque = NX_MAX_REAL;
    name = nullptr;
    userData = nullptr;
    jointFlags = NX_JF_VISUALIZATION;
}
bool NxJointDesc::isValid() const { return false; }
void NxJointDesc::setGlobalAnchor(const NxVec3&) {}
void NxJointDesc::setGlobalAxis(const NxVec3&) {}
void NxRevoluteJointDesc::setToDefault() { NxJointDesc::setToDefault(); flags = 0; }
bool NxRevoluteJointDesc::isValid() const { return false; }
void NxSphericalJointDesc::setToDefault() { NxJointDesc::setToDefault(); flags = 0; }
bool NxSphericalJointDesc::isValid() const { return false; }
void NxPulleyJointDesc::setToDefault() { NxJointDesc::setToDefault(); flags = 0; }
bool NxPulleyJointDesc::isValid() const { return false; }
