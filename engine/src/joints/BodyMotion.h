// How the joints' rows see a body's motion within one sub-step.
#pragma once

#include "bullet/Convert.h"

// A body the solver moves: dynamic, not kinematic (static bodies and
// Bullet's fixed body have no inverse mass).
inline bool IsFreeBody(const btRigidBody& b) { return b.getInvMass() > 0 && !b.isKinematicObject(); }

// The pose a free body reaches in h seconds at its present velocity, as the
// integrator moves it (the centre in a straight line, the body turned
// exactly); other bodies stay where they are.
inline btTransform PredictedPose(const btRigidBody& b, btScalar h) {
    if (!IsFreeBody(b)) return b.getWorldTransform();
    btTransform t;
    btTransformUtil::integrateTransform(b.getWorldTransform(), b.getLinearVelocity(), b.getAngularVelocity(), h, t);
    return t;
}

// The factor a / sin a by which a row scales what straight-line integration
// adds to its error, a (rad, at most 1) the angle through which the motion
// the row holds turns in one sub-step: the velocity it leaves then has, seen
// from the next position, the same speed along the path (see LockedAxes).
inline btScalar TurnScale(btScalar angle) {
    angle = btMin(angle, btScalar(1));
    return angle > btScalar(1e-4) ? angle / btSin(angle) : 1;
}
