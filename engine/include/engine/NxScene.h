// A scene: gravity, materials, actors and joints, advanced in fixed
// sub-steps. Owned by the SDK object that created it.
#pragma once

#include "engine/NxActor.h"

class NxJoint;
class NxJointDesc;

enum NxSimulationType { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };
enum NxTimeStepMethod { NX_TIMESTEP_FIXED = 0, NX_TIMESTEP_VARIABLE = 1 };
enum NxSimulationStatus { NX_RIGID_BODY_FINISHED = (1 << 0), NX_ALL_FINISHED = NX_RIGID_BODY_FINISHED };

class NxSceneDesc {
public:
    NxSceneDesc() { setToDefault(); }
    void setToDefault() {
        gravity.zero();
        simType = NX_SIMULATION_SW;
        maxTimestep = 1.0f / 60.0f;
        maxIter = 8;
        timeStepMethod = NX_TIMESTEP_FIXED;
    }
    // Finite gravity, maxTimestep > 0, maxIter > 0, software simulation.
    bool isValid() const;
    NxVec3 gravity;                   // m/s^2; (0, 0, 0)
    NxSimulationType simType;         // only NX_SIMULATION_SW is offered
    NxReal maxTimestep;               // fixed sub-step (s); 1/60
    NxU32 maxIter;                    // at most this many sub-steps per simulate; 8
    NxTimeStepMethod timeStepMethod;  // NX_TIMESTEP_FIXED
};

class NxMaterialDesc {
public:
    NxReal restitution = 0;         // 0..1; 0
    NxReal staticFriction = 0.5f;   // >= 0; 0.5
    NxReal dynamicFriction = 0.5f;  // >= 0; 0.5
    // Every number finite and within the range its comment gives.
    bool isValid() const;
};

// Two touching materials combine by averaging each property.
class NxMaterial {
public:
    virtual NxMaterialIndex getMaterialIndex() const = 0;
    virtual void setRestitution(NxReal r) = 0;
    virtual void setStaticFriction(NxReal f) = 0;
    virtual void setDynamicFriction(NxReal f) = 0;
    virtual NxReal getRestitution() const = 0;
    virtual NxReal getStaticFriction() const = 0;
    virtual NxReal getDynamicFriction() const = 0;

protected:
    virtual ~NxMaterial() {}
};

class NxScene {
public:
    // Null for an invalid descriptor. The scene owns the actor.
    virtual NxActor* createActor(const NxActorDesc& desc) = 0;
    virtual void releaseActor(NxActor& actor) = 0;
    virtual NxU32 getNbActors() const = 0;
    virtual NxActor** getActors() = 0;  // creation order

    // Null for an invalid descriptor. The scene owns the joint.
    virtual NxJoint* createJoint(const NxJointDesc& desc) = 0;
    virtual void releaseJoint(NxJoint& joint) = 0;
    virtual NxU32 getNbJoints() const = 0;

    virtual NxMaterial* createMaterial(const NxMaterialDesc& desc) = 0;
    virtual NxMaterial* getMaterialFromIndex(NxMaterialIndex index) = 0;  // null when out of range

    virtual void setGravity(const NxVec3& g) = 0;
    virtual NxVec3 getGravity() const = 0;

    // With NX_TIMESTEP_FIXED every simulate(dt) runs round(dt / maxTimestep)
    // sub-steps of maxTimestep, at most maxIter of them.
    virtual void setTiming(NxReal maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8,
                           NxTimeStepMethod method = NX_TIMESTEP_FIXED) = 0;
    virtual void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const = 0;

    // Advances the scene by `elapsedTime` seconds. Runs to completion before
    // returning; fetchResults then reports the step finished.
    virtual void simulate(NxReal elapsedTime) = 0;
    virtual void flushStream() = 0;
    virtual bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr) = 0;
    virtual bool checkResults(NxSimulationStatus status, bool block = false) = 0;

    // Sub-steps run by the last simulate call.
    virtual NxU32 getLastSubStepCount() const = 0;

    void* userData = nullptr;

protected:
    virtual ~NxScene() {}
};
