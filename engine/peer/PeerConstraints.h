// The two one-row constraints Bullet does not offer and the machine needs:
// a motor that pushes towards its target speed but never brakes, and a
// pulley rope. Both are plain btTypedConstraint rows.
#pragma once

#include <btBulletDynamicsCommon.h>

// Drives (wB - wA) . axis towards `target` (rad/s), only ever in the
// direction of the target, with at most `maxAcceleration` (rad/s^2) of the
// bodies' inertia about the axis through the anchor: the layer's motor.
class PeerFreeSpinMotor final : public btTypedConstraint {
public:
    PeerFreeSpinMotor(btRigidBody& a, btRigidBody& b, const btVector3& anchorInA, const btVector3& axisInA,
                      btScalar target, btScalar maxAcceleration);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 anchorInA, axisInA;
    btScalar target, maxAcceleration;
};

// |pA - anchorA| + ratio |pB - anchorB| = length, pA and pB the bodies'
// points at pivotA and pivotB (body frames), held both ways (a rigid rope).
class PeerPulley final : public btTypedConstraint {
public:
    PeerPulley(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
               const btVector3& anchorA, const btVector3& anchorB, btScalar length, btScalar ratio);
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 pivotA, pivotB, anchorA, anchorB;
    btScalar length, ratio;
};
