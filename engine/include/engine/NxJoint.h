// Joints between two actors (or an actor and the world) and their
// descriptors. Angles are radians, distances metres.
//
// Joint frame: each actor carries its own copy of the joint frame, given in
// the actor's frame by localAnchor (origin), localAxis (the joint axis) and
// localNormal (a direction perpendicular to the axis that fixes the zero of
// the angles about it). Angles, limits, springs and motors measure actor[1]
// relative to actor[0]; a null actor is the world.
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
    NX_PJF_IS_RIGID = (1 << 0),  // the rope is a rod: it neither stretches nor slackens
    NX_PJF_MOTOR_ENABLED = (1 << 1),
};

enum NxJointProjectionMode {
    NX_JPM_NONE = 0,
    NX_JPM_POINT_MINDIST = 1,
    NX_JPM_LINEAR_MINDIST = 2,
};

// One side of a limit. A limit is kept speculatively: the body may reach it
// but not cross it within a sub-step.
class NxJointLimitDesc {
public:
    NxReal value = 0;        // angle (rad) or distance (m); 0
    NxReal restitution = 0;  // share of the approach speed returned on impact, 0..1; 0
    NxReal hardness = 1;     // share of an overshoot corrected per sub-step at the scene's
                             // error-reduction rate, 0..1; 1
};

class NxJointLimitPairDesc {
public:
    NxJointLimitDesc low;  // low.value <= high.value
    NxJointLimitDesc high;
};

// A spring-damper, integrated implicitly (stable at any stiffness).
class NxSpringDesc {
public:
    NxReal spring = 0;       // stiffness (N m/rad or N/m), >= 0; typical 10..10000; 0
    NxReal damper = 0;       // damping (N m s/rad or N s/m), >= 0; typical 0..100; 0
    NxReal targetValue = 0;  // rest angle (rad) or distance (m); 0
};

// A velocity motor. Its strength is given as an acceleration so that one
// value suits bodies of any size: maxForce is the largest angular (rad/s^2)
// or linear (m/s^2) acceleration the motor gives the motion it drives. The
// engine turns it into the torque maxForce * I (N m), with I the moment of
// inertia of that motion about the joint axis through the anchor (kg m^2,
// parallel-axis included; the reduced inertia when both bodies turn), and
// bounds the motor's impulse by that torque times the sub-step. A motor
// never drives a body beyond the body's own angular-speed cap.
class NxMotorDesc {
public:
    NxMotorDesc() {}
    NxMotorDesc(NxReal vel, NxReal force, NxBool spin) : velTarget(vel), maxForce(force), freeSpin(spin) {}
    NxReal velTarget = NX_MAX_REAL;  // target speed (rad/s, or m/s of rope); NX_MAX_REAL
    NxReal maxForce = 0;             // largest acceleration (rad/s^2 or m/s^2), >= 0; typical 1..500; 0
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

    NxActor* actor[2];      // at least one dynamic; null: the world; null, null
    NxVec3 localNormal[2];  // perpendicular to localAxis (made so if not); (1, 0, 0)
    NxVec3 localAxis[2];    // joint axis in each actor frame, non-zero; (0, 0, 1)
    NxVec3 localAnchor[2];  // anchor in each actor frame (m); (0, 0, 0)
    NxReal maxForce;        // breaking force (N), >= 0; NX_MAX_REAL; kept, joints do not break
    NxReal maxTorque;       // breaking torque (N m), >= 0; NX_MAX_REAL; kept, joints do not break
    const char* name;       // null
    void* userData;         // null
    NxU32 jointFlags;       // NxJointFlag bits; NX_JF_VISUALIZATION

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
    NxJointLimitPairDesc limit;            // angle range about the axis within [-pi, pi] (rad),
                                           // with NX_RJF_LIMIT_ENABLED
    NxMotorDesc motor;                     // with NX_RJF_MOTOR_ENABLED
    NxSpringDesc spring;                   // with NX_RJF_SPRING_ENABLED
    NxReal projectionDistance;             // anchor gap (m) beyond which the bodies are moved together,
                                           // with NX_JPM_POINT_MINDIST; 1
    NxReal projectionAngle;                // rad; 0.0872 (5 degrees); kept, not used by the engine
    NxU32 flags;                           // NxRevoluteJointFlag bits; 0
    NxJointProjectionMode projectionMode;  // NX_JPM_NONE
};

class NxSphericalJointDesc : public NxJointDesc {
public:
    NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) { setToDefault(); }
    void setToDefault() override;
    bool isValid() const override;
    NxVec3 swingAxis;                      // swing reference in actor 0's frame, non-zero; (0, 0, 1);
                                           // kept, the swing cone is round
    NxReal projectionDistance;             // anchor gap (m) beyond which the bodies are moved
                                           // together, with NX_JPM_POINT_MINDIST; 1
    NxJointLimitPairDesc twistLimit;       // rotation about the axis (rad), within [-pi, pi]
    NxJointLimitDesc swingLimit;           // cone half-angle between the two axes (rad), in [0, pi]
    NxSpringDesc twistSpring;              // about the axis; targetValue is a twist angle (rad)
    NxSpringDesc swingSpring;              // pulls the axes together; targetValue is ignored (0)
    NxSpringDesc jointSpring;              // kept, not used by the engine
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
    NxVec3 pulley[2];   // world points the bodies hang from (m); (0, 0, 0)
    NxReal distance;    // rope length (m), >= 0; 0
    NxReal stiffness;   // share of a length error corrected per sub-step at the scene's
                        // error-reduction rate, 0..1; 1
    NxReal ratio;       // transmission ratio, > 0; 1
    NxU32 flags;        // NxPulleyJointFlag bits; 0. Without NX_PJF_IS_RIGID the rope
                        // may slacken (bodies come closer) but never stretch
    NxMotorDesc motor;  // with NX_PJF_MOTOR_ENABLED: velTarget is the speed (m/s) at
                        // which rope 0 lengthens, maxForce in m/s^2 of that motion
};

// A joint made by NxScene::createJoint. Owned by the scene; released with
// NxScene::releaseJoint or with the scene, before the actors it joins.
class NxJoint {
public:
    virtual NxJointType getType() const = 0;
    virtual NxScene& getScene() const = 0;
    virtual void getActors(NxActor** actor1, NxActor** actor2) = 0;
    // Where actor[0]'s copy of the joint frame is now, in world coordinates.
    virtual NxVec3 getGlobalAnchor() const = 0;
    virtual NxVec3 getGlobalAxis() const = 0;
    // The descriptor the joint was made from (after the engine's own
    // adjustments: unit axes, normals made perpendicular). A descriptor of
    // another kind receives only the fields of NxJointDesc.
    virtual void saveToDesc(NxJointDesc& desc) const = 0;
    void* userData = nullptr;

protected:
    virtual ~NxJoint() {}
};
