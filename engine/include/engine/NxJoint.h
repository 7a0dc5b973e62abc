// Joints between two actors (or an actor and the world) and their
// descriptors. Angles are radians, distances metres.
#pragma once

#include "engine/NxFoundation.h"

class NxActor;
class NxScene;

enum NxJointType {
    NX_JOINT_PRISMATIC,
    NX_JOINT_REVOLUTE,
    NX_JOINT_CYLINDRICAL,
    NX_JOINT_SPHERICAL,
    NX_JOINT_POINT_ON_LINE,
    NX_JOINT_POINT_IN_PLANE,
    NX_JOINT_DISTANCE,
    NX_JOINT_PULLEY,
    NX_JOINT_FIXED,
    NX_JOINT_D6,
    NX_JOINT_COUNT
};

enum NxJointFlag {
    NX_JF_COLLISION_ENABLED = (1 << 0),  // the two jointed bodies collide with each other
    NX_JF_VISUALIZATION = (1 << 1),
};

enum NxRevoluteJointFlag {
    NX_RJF_LIMIT_ENABLED = (1 << 0),
    NX_RJF_MOTOR_ENABLED = (1 << 1),
    NX_RJF_SPRING_ENABLED = (1 << 2),
};

enum NxSphericalJointFlag {
    NX_SJF_TWIST_LIMIT_ENABLED = (1 << 0),
    NX_SJF_SWING_LIMIT_ENABLED = (1 << 1),
    NX_SJF_TWIST_SPRING_ENABLED = (1 << 2),
    NX_SJF_SWING_SPRING_ENABLED = (1 << 3),
    NX_SJF_JOINT_SPRING_ENABLED = (1 << 4),
};

enum NxPulleyJointFlag {
    NX_PJF_IS_RIGID = (1 << 0),       // the rope is a rod: it neither stretches nor slackens
    NX_PJF_MOTOR_ENABLED = (1 << 1),
};

enum NxJointProjectionMode {
    NX_JPM_NONE = 0,
    NX_JPM_POINT_MINDIST = 1,
    NX_JPM_LINEAR_MINDIST = 2,
};

class NxJointLimitDesc {
public:
    NxReal value = 0;        // angle (rad) or distance (m); 0
    NxReal restitution = 0;  // bounce at the limit, 0..1; 0
    NxReal hardness = 1;     // 0..1; 1
};

class NxJointLimitPairDesc {
public:
    NxJointLimitDesc low;   // low.value <= high.value
    NxJointLimitDesc high;
};

class NxSpringDesc {
public:
    NxReal spring = 0;       // stiffness (N m/rad or N/m), >= 0; 0
    NxReal damper = 0;       // damping (N m s/rad or N s/m), >= 0; 0
    NxReal targetValue = 0;  // rest angle (rad) or distance (m); 0
};

class NxMotorDesc {
public:
    NxMotorDesc() {}
    NxMotorDesc(NxReal vel, NxReal force, NxBool spin) : velTarget(vel), maxForce(force), freeSpin(spin) {}
    NxReal velTarget = NX_MAX_REAL;  // target angular speed (rad/s); NX_MAX_REAL
    NxReal maxForce = 0;             // largest torque (N m) or force (N) the motor applies, >= 0; 0
    NxBool freeSpin = NX_FALSE;      // true: drives towards the target, never brakes
};

class NxJointDesc {
public:
    virtual ~NxJointDesc() {}
    NxJointType getType() const { return type; }
    virtual void setToDefault();
    // False for: no dynamic actor, the same actor twice, a zero or non-finite
    // axis or normal, a non-finite anchor, and the kind's own checks.
    virtual bool isValid() const;

    // World anchor / axis into each actor's frame (a null actor is the world).
    // Call after actor[] is set.
    void setGlobalAnchor(const NxVec3& worldAnchor);
    void setGlobalAxis(const NxVec3& worldAxis);

    NxActor* actor[2];         // at least one dynamic; null: the world; null, null
    NxVec3 localNormal[2];     // unit, perpendicular to localAxis; (1, 0, 0)
    NxVec3 localAxis[2];       // unit joint axis in each actor frame; (0, 0, 1)
    NxVec3 localAnchor[2];     // anchor in each actor frame (m); (0, 0, 0)
    NxReal maxForce;           // breaking force (N); NX_MAX_REAL: unbreakable
    NxReal maxTorque;          // breaking torque (N m); NX_MAX_REAL
    const char* name;          // null
    void* userData;            // null
    NxU32 jointFlags;          // NxJointFlag bits; NX_JF_VISUALIZATION

protected:
    explicit NxJointDesc(NxJointType t) : type(t) { setToDefault(); }
    NxJointType type;
};

class NxFixedJointDesc : public NxJointDesc {
public:
    NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
};

class NxRevoluteJointDesc : public NxJointDesc {
public:
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) { setToDefault(); }
    void setToDefault() override;
    bool isValid() const override;
    NxJointLimitPairDesc limit;  // angle range about the axis (rad), with NX_RJF_LIMIT_ENABLED
    NxMotorDesc motor;           // with NX_RJF_MOTOR_ENABLED
    NxSpringDesc spring;         // with NX_RJF_SPRING_ENABLED
    NxReal projectionDistance;   // m; 1
    NxReal projectionAngle;      // rad; 0.0872 (5 degrees)
    NxU32 flags;                 // NxRevoluteJointFlag bits; 0
    NxJointProjectionMode projectionMode;  // NX_JPM_NONE
};

class NxSphericalJointDesc : public NxJointDesc {
public:
    NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) { setToDefault(); }
    void setToDefault() override;
    bool isValid() const override;
    NxVec3 swingAxis;                 // swing reference in actor 0's frame; (0, 0, 1)
    NxReal projectionDistance;        // m; 1
    NxJointLimitPairDesc twistLimit;  // rotation about the axis (rad), within [-pi, pi]
    NxJointLimitDesc swingLimit;      // cone half-angle (rad), in [0, pi]
    NxSpringDesc twistSpring;
    NxSpringDesc swingSpring;
    NxSpringDesc jointSpring;
    NxU32 flags;                           // NxSphericalJointFlag bits; 0
    NxJointProjectionMode projectionMode;  // NX_JPM_NONE
};

class NxPrismaticJointDesc : public NxJointDesc {
public:
    NxPrismaticJointDesc() : NxJointDesc(NX_JOINT_PRISMATIC) {}
};

class NxCylindricalJointDesc : public NxJointDesc {
public:
    NxCylindricalJointDesc() : NxJointDesc(NX_JOINT_CYLINDRICAL) {}
};

class NxPointOnLineJointDesc : public NxJointDesc {
public:
    NxPointOnLineJointDesc() : NxJointDesc(NX_JOINT_POINT_ON_LINE) {}
};

class NxPointInPlaneJointDesc : public NxJointDesc {
public:
    NxPointInPlaneJointDesc() : NxJointDesc(NX_JOINT_POINT_IN_PLANE) {}
};

// |pulley[0] - anchor0| + ratio * |pulley[1] - anchor1| is held at `distance`.
class NxPulleyJointDesc : public NxJointDesc {
public:
    NxPulleyJointDesc() : NxJointDesc(NX_JOINT_PULLEY) { setToDefault(); }
    void setToDefault() override;
    bool isValid() const override;
    NxVec3 pulley[2];     // world points the bodies hang from (m)
    NxReal distance;      // rope length (m), >= 0; 0
    NxReal stiffness;     // 0..1: how hard the length is held; 1
    NxReal ratio;         // transmission ratio, > 0; 1
    NxU32 flags;          // NxPulleyJointFlag bits; 0
    NxMotorDesc motor;    // with NX_PJF_MOTOR_ENABLED
};

class NxJoint {
public:
    virtual NxJointType getType() const = 0;
    virtual NxScene& getScene() const = 0;
    virtual void getActors(NxActor** actor1, NxActor** actor2) = 0;
    virtual NxVec3 getGlobalAnchor() const = 0;
    virtual NxVec3 getGlobalAxis() const = 0;
    void* userData = nullptr;

protected:
    virtual ~NxJoint() {}
};
