#include "core/Scene.h"

#include <algorithm>
#include <cmath>

#include "SleepSettings.h"  // engine/shared: also the peer's
#include "actors/Actor.h"
#include "bullet/ApartSpheres.h"
#include "bullet/BoxBoxAlgorithm.h"
#include "bullet/BoxMeshAlgorithm.h"
#include "bullet/BroadPhase.h"
#include "bullet/BulletContract.h"
#include "bullet/CornerPlaneAlgorithm.h"
#include "bullet/DynamicsWorld.h"
#include "bullet/FlatFaceManifolds.h"
#include "bullet/SphereAlgorithms.h"
#include "core/Material.h"
#include "joints/Joint.h"
#include "step/SubStep.h"

Scene::Scene(const NxSceneDesc& desc)
    : collisionConfig(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(collisionConfig.get())),
      broadphase(std::make_unique<BroadPhase>()),
      dynamicsWorld(std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), collisionConfig.get())),
      gravity(desc.gravity),
      timestep(desc.maxTimestep),
      maxIter(desc.maxIter),
      method(desc.timeStepMethod) {
    // The pair tests of our own (bullet/): see each header.
    UseFullManifoldsForFlatFaces(*dispatcher);  // a flat face lands flat on meshes and hulls
    UseDirectSphereContacts(*dispatcher);       // spheres on boxes and planes without the general query
    UseSpeculativeBoxContacts(*dispatcher);     // box edges act at both ends from their first touch
    UseCornerPlaneContacts(*dispatcher);        // boxes and hulls stand on a plane at once
    UseBoxMeshContacts(*dispatcher);            // boxes on meshes: four points spanning the whole patch
    SkipApartSpheres(*dispatcher);              // pairs of spheres known apart skip their test
    dynamicsWorld->setGravity(ToBt(gravity));
    BulletContract::SetSleepDelay(kSleepTime);  // process-wide in Bullet; every scene uses the same value
    BulletContract::InstallContactAddedHook(OnContactAdded);
    materials.push_back(std::make_unique<Material>(0, NxMaterialDesc()));
}

Scene::~Scene() {
    joints.clear();  // first: they refer to the actors' bodies
    actorList.clear();
    actors.clear();  // each actor leaves the world
}

NxActor* Scene::createActor(const NxActorDesc& desc) {
    std::unique_ptr<Actor> a = Actor::create(*this, desc);
    if (!a) return nullptr;
    actorList.push_back(a.get());
    actors.push_back(std::move(a));
    return actorList.back();
}

void Scene::releaseActor(NxActor& actor) {
    // Joints that hold the actor go first: they refer to its body.
    for (size_t i = joints.size(); i-- > 0;) {
        NxActor *a = nullptr, *b = nullptr;
        joints[i]->getActors(&a, &b);
        if (a == &actor || b == &actor) joints.erase(joints.begin() + long(i));
    }
    auto it = std::find(actorList.begin(), actorList.end(), &actor);
    if (it == actorList.end()) return;
    actors.erase(actors.begin() + (it - actorList.begin()));
    actorList.erase(it);
}

NxJoint* Scene::createJoint(const NxJointDesc& desc) {
    std::unique_ptr<Joint> j = Joint::create(*this, desc);
    if (!j) return nullptr;
    joints.push_back(std::move(j));
    return joints.back().get();
}

void Scene::releaseJoint(NxJoint& joint) {
    auto it = std::find_if(joints.begin(), joints.end(), [&](auto& j) { return j.get() == &joint; });
    if (it != joints.end()) joints.erase(it);
}

NxMaterial* Scene::createMaterial(const NxMaterialDesc& desc) {
    if (!desc.isValid() || materials.size() > 0xFFFF) return nullptr;
    materials.push_back(std::make_unique<Material>(NxMaterialIndex(materials.size()), desc));
    return materials.back().get();
}

NxMaterial* Scene::getMaterialFromIndex(NxMaterialIndex index) {
    return index < materials.size() ? materials[index].get() : nullptr;
}

const Material* Scene::material(NxMaterialIndex index) const {
    return index < materials.size() ? materials[index].get() : materials[0].get();
}

void Scene::setGravity(const NxVec3& g) {
    if (!g.isFinite()) return;
    gravity = g;
    dynamicsWorld->setGravity(ToBt(g));
    // Bullet updates only awake bodies; sleeping ones must learn it too.
    for (auto& a : actors)
        if (a->body() && !a->readBodyFlag(NX_BF_DISABLE_GRAVITY) && !a->readBodyFlag(NX_BF_KINEMATIC))
            a->body()->setGravity(ToBt(g));
}

void Scene::setTiming(NxReal maxTimestep, NxU32 iterations, NxTimeStepMethod m) {
    if (!NxIsFinite(maxTimestep) || maxTimestep <= 0 || iterations == 0) return;
    timestep = maxTimestep;
    maxIter = iterations;
    method = m;
}

void Scene::getTiming(NxReal& maxTimestep, NxU32& iterations, NxTimeStepMethod& m) const {
    maxTimestep = timestep;
    iterations = maxIter;
    m = method;
}

void Scene::simulate(NxReal elapsedTime) {
    if (!NxIsFinite(elapsedTime) || elapsedTime <= 0) {
        lastSubSteps = 0;
        return;
    }
    NxU32 count;
    NxReal h;
    if (method == NX_TIMESTEP_FIXED) {
        // Whole sub-steps of the fixed length; a step that is not a whole
        // multiple rounds to the nearest count, at most maxIter.
        count = NxU32(std::lround(double(elapsedTime) / double(timestep)));
        count = std::min(count, maxIter);
        h = timestep;
    } else {
        count = std::min(maxIter, std::max<NxU32>(1, NxU32(std::ceil(elapsedTime / timestep))));
        h = elapsedTime / NxReal(count);
    }
    lastSubSteps = count;
    if (count == 0) return;  // forces stay pending for the next call
    for (NxU32 i = 0; i < count; ++i)
        RunSubStep({*dynamicsWorld, *dispatcher, islands, solver, momentum, actors, joints, h, i, count});
    for (auto& a : actors) a->finishSimulate();
}

// simulate() runs to completion, so the results are always ready.
bool Scene::fetchResults(NxSimulationStatus, bool, NxU32* errorState) {
    if (errorState) *errorState = 0;
    return true;
}

bool Scene::checkResults(NxSimulationStatus, bool) { return true; }
