// Rows of our own about a joint's axes, solved by Bullet with the joint's
// other constraints: the twist limit pair and twist spring about the axis,
// the swing limit and swing spring between the two axes, and a velocity
// motor about the axis. Used by the revolute joint (no swing: its hinge
// keeps the axes together) and the spherical joint.
#pragma once

#include "bullet/Convert.h"
#include "engine/NxJoint.h"

class Joint;
class Row;

struct AngularSettings {
    bool twistLimit = false;
    NxJointLimitPairDesc twistRange;  // rad, within [-pi, pi]
    bool twistSpring = false;
    NxSpringDesc twistSpringDesc;  // N m/rad, N m s/rad, rad
    bool swingLimit = false;
    NxJointLimitDesc swingCone;  // half-angle, rad
    bool swingSpring = false;
    NxSpringDesc swingSpringDesc;  // N m/rad, N m s/rad; pulls towards 0
    bool motor = false;
    NxMotorDesc motorDesc;  // rad/s; maxForce in rad/s^2
};

// The angles of side 1's joint frame relative to side 0's.
struct JointAngles {
    btScalar twist;       // about the axis, in (-pi, pi]
    btScalar swing;       // between the two axes, in [0, pi]
    btVector3 twistAxis;  // world: the bisector of the two axes
    btVector3 swingAxis;  // world: axis0 x axis1 normalised; zero when the axes agree
};

class AngularControl final : public btTypedConstraint {
public:
    AngularControl(const Joint& joint, const AngularSettings& settings);

    // Whether the motor is on with a non-zero target and strength: the
    // joint then keeps its bodies awake.
    bool driving() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    void aboutAnchor(Row& row, const btVector3& axis) const;
    // The motor's target (rad/s), never beyond the angular-speed cap of a
    // body it turns: the cap takes spin out of a body but leaves its motion
    // about the anchor, and the two would part.
    btScalar motorTarget() const;
    // Reduced moment of inertia of the relative rotation about the world
    // axis through the anchor (kg m^2); zero when neither side can turn.
    btScalar axisInertia(const btVector3& axis) const;

    const Joint& joint;
    AngularSettings settings;
    JointAngles angles{};
};
