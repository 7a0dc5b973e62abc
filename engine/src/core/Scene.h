// The scene: its actors, joints and materials on a Bullet dynamics world, and
// simulate()'s fixed sub-steps, each the stages of step/SubStep.h.
#pragma once

#include <memory>
#include <vector>

#include "bullet/Convert.h"
#include "bullet/DynamicsWorld.h"
#include "engine/NxScene.h"
#include "solver/Solver.h"
#include "step/AngularMomentum.h"
#include "step/Islands.h"

class Actor;
class Joint;
class Material;

class Scene final : public NxScene {
public:
    explicit Scene(const NxSceneDesc& desc);
    ~Scene() override;

    NxActor* createActor(const NxActorDesc& desc) override;
    void releaseActor(NxActor& actor) override;
    NxU32 getNbActors() const override { return NxU32(actorList.size()); }
    NxActor** getActors() override { return actorList.data(); }

    NxJoint* createJoint(const NxJointDesc& desc) override;
    void releaseJoint(NxJoint& joint) override;
    NxU32 getNbJoints() const override { return NxU32(joints.size()); }

    NxMaterial* createMaterial(const NxMaterialDesc& desc) override;
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index) override;

    void setGravity(const NxVec3& g) override;
    NxVec3 getGravity() const override { return gravity; }

    void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) override;
    void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const override;

    void simulate(NxReal elapsedTime) override;
    void flushStream() override {}
    bool fetchResults(NxSimulationStatus status, bool block, NxU32* errorState) override;
    bool checkResults(NxSimulationStatus status, bool block) override;
    NxU32 getLastSubStepCount() const override { return lastSubSteps; }

    // For the engine's own parts (actors, joints, materials).
    btDiscreteDynamicsWorld& world() { return *dynamicsWorld; }
    const Material* material(NxMaterialIndex index) const;  // the default material when out of range

private:
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<DynamicsWorld> dynamicsWorld;
    Islands islands;           // the islands that sleep and wake together
    Solver solver;             // the velocity solver's bodies and constraints of the sub-step
    AngularMomentum momentum;  // the turned bodies' momentum, across integration

    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<NxActor*> actorList;             // the same actors, in creation order
    std::vector<std::unique_ptr<Joint>> joints;  // in creation order
    std::vector<std::unique_ptr<Material>> materials;

    NxVec3 gravity;
    NxReal timestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    NxU32 lastSubSteps = 0;
};
