// Actors: a static actor (no body) or a dynamic one (with a body), made of
// one or more shapes. Owned by their scene.
#pragma once

#include "engine/NxShape.h"

class NxScene;

enum NxBodyFlag {
    NX_BF_DISABLE_GRAVITY = (1 << 0),  // the body ignores the scene's gravity
    NX_BF_KINEMATIC = (1 << 7),        // moved only by the program; pushes, is not pushed
};

enum NxForceMode {
    NX_FORCE,                   // N: acts through every sub-step of the next simulate
    NX_IMPULSE,                 // N s: applied at once
    NX_VELOCITY_CHANGE,         // m/s: applied at once, mass ignored
    NX_SMOOTH_IMPULSE,          // N s spread over the next simulate call
    NX_SMOOTH_VELOCITY_CHANGE,  // m/s spread over the next simulate call
    NX_ACCELERATION,            // m/s^2: acts through the next simulate, mass ignored
};

// The dynamic part of an actor descriptor.
class NxBodyDesc {
public:
    NxBodyDesc() { setToDefault(); }
    void setToDefault() {
        massLocalPose.id();
        massSpaceInertia.zero();
        mass = 0;
        linearVelocity.zero();
        angularVelocity.zero();
        linearDamping = 0;
        angularDamping = 0.05f;
        maxAngularVelocity = -1;
        flags = 0;
        sleepLinearVelocity = -1;
        sleepAngularVelocity = -1;
    }
    bool isValid() const;

    NxMat34 massLocalPose;        // centre-of-mass frame in the actor frame; used with an explicit mass
    NxVec3 massSpaceInertia;      // principal inertia (kg m^2); zero: computed from the shapes
    NxReal mass;                  // kg; 0: computed from the actor's density
    NxVec3 linearVelocity;        // m/s; 0
    NxVec3 angularVelocity;       // rad/s; 0
    NxReal linearDamping;         // 1/s, >= 0; 0
    NxReal angularDamping;        // 1/s, >= 0; 0.05
    NxReal maxAngularVelocity;    // rad/s; -1: the engine's default cap
    NxU32 flags;                  // NxBodyFlag bits; 0
    NxReal sleepLinearVelocity;   // m/s; -1: the engine's default threshold
    NxReal sleepAngularVelocity;  // rad/s; -1: the engine's default threshold
};

class NxActorDesc {
public:
    NxActorDesc() { setToDefault(); }
    void setToDefault() {
        shapes.clear();
        body = nullptr;
        density = 0;
        globalPose.id();
        name = nullptr;
        userData = nullptr;
    }
    // False for: no shapes, an invalid shape, a plane or a triangle mesh on a
    // dynamic actor, a body with neither mass nor density (or both), a
    // negative or non-finite density, a non-finite pose.
    bool isValid() const;

    NxArray<NxShapeDesc*> shapes;  // at least one; not owned
    const NxBodyDesc* body;        // null: static actor
    NxReal density;                // kg/m^3, used when body->mass is 0; 0
    NxMat34 globalPose;            // pose of the actor frame in the world; identity
    const char* name;              // copied; null
    void* userData;                // the caller's; null
};

class NxActor {
public:
    virtual NxScene& getScene() const = 0;

    virtual NxU32 getNbShapes() const = 0;
    virtual NxShape* const* getShapes() const = 0;

    virtual bool isDynamic() const = 0;
    // Body flags act only on dynamic actors; on a static actor they do nothing.
    virtual void raiseBodyFlag(NxBodyFlag flag) = 0;
    virtual void clearBodyFlag(NxBodyFlag flag) = 0;
    virtual bool readBodyFlag(NxBodyFlag flag) const = 0;

    virtual bool isSleeping() const = 0;
    virtual void putToSleep() = 0;
    virtual void wakeUp() = 0;

    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual NxMat33 getGlobalOrientation() const = 0;
    virtual NxQuat getGlobalOrientationQuat() const = 0;
    virtual void setGlobalPose(const NxMat34& pose) = 0;
    virtual void setGlobalPosition(const NxVec3& position) = 0;
    virtual void setGlobalOrientation(const NxMat33& orientation) = 0;
    virtual void setGlobalOrientationQuat(const NxQuat& orientation) = 0;
    // Kinematic actors: the pose to reach by the end of the next simulate.
    virtual void moveGlobalPose(const NxMat34& pose) = 0;
    virtual void moveGlobalPosition(const NxVec3& position) = 0;

    virtual NxReal getMass() const = 0;                    // kg; 0 for static actors
    virtual NxVec3 getMassSpaceInertiaTensor() const = 0;  // kg m^2, principal
    virtual NxMat34 getCMassLocalPose() const = 0;         // centre-of-mass frame in the actor frame
    virtual NxVec3 getCMassGlobalPosition() const = 0;     // world centre of mass

    virtual void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;
    virtual void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;
    virtual void addForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                               bool wakeup = true) = 0;

    virtual NxVec3 getLinearVelocity() const = 0;
    virtual NxVec3 getAngularVelocity() const = 0;
    virtual void setLinearVelocity(const NxVec3& v) = 0;
    virtual void setAngularVelocity(const NxVec3& w) = 0;
    virtual void setLinearDamping(NxReal damping) = 0;   // 1/s
    virtual void setAngularDamping(NxReal damping) = 0;  // 1/s
    virtual NxReal getLinearDamping() const = 0;
    virtual NxReal getAngularDamping() const = 0;
    // Cap on the angular speed (rad/s), enforced at every sub-step.
    virtual void setMaxAngularVelocity(NxReal maxAngVel) = 0;
    virtual NxReal getMaxAngularVelocity() const = 0;

    virtual void setName(const char* name) = 0;  // copied
    virtual const char* getName() const = 0;

    void* userData = nullptr;  // the caller's; starts as the descriptor's userData

protected:
    virtual ~NxActor() {}
};
