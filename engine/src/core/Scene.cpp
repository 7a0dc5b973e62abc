#include "core/Scene.h"

#include <algorithm>
#include <cmath>

#include "FlushDenormals.h"  // engine/shared: also the peer's
#include "SleepSettings.h"   // engine/shared: also the peer's
#include "collision/BoxContacts.h"
#include "collision/BroadPhase.h"
#include "collision/MeshContacts.h"
#include "collision/SphereContacts.h"
#include "core/Material.h"
#include "dynamics/Actor.h"
#include "dynamics/ContactSolver.h"
#include "dynamics/DynamicsWorld.h"
#include "dynamics/FrictionAnchors.h"
#include "joints/Joint.h"

namespace {

// Passes of the joint position stage over every joint: one makes each
// joint exact to first order; the second takes up what a joint sharing a
// body (a chain) undid and what the first order left.
constexpr int kJointPositionPasses = 2;

}  // namespace

Scene::Scene(const NxSceneDesc& desc)
    : collisionConfig(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(collisionConfig.get())),
      broadphase(std::make_unique<BroadPhase>()),
      solver(std::make_unique<ContactSolver>()),
      dynamicsWorld(
          std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), collisionConfig.get())),
      gravity(desc.gravity),
      timestep(desc.maxTimestep),
      maxIter(desc.maxIter),
      method(desc.timeStepMethod) {
    UseFullManifoldsForFlatFaces(*dispatcher);  // a flat face lands flat on meshes and hulls
    UseDirectSphereContacts(*dispatcher);
    UseSpeculativeBoxContacts(*dispatcher);  // spheres on boxes and planes without the general query
    dynamicsWorld->setGravity(ToBt(gravity));
    btContactSolverInfo& info = dynamicsWorld->getSolverInfo();
    // 20 iterations hold stacks and jointed chains; 10 let a tall stack creep.
    info.m_numIterations = 20;
    // Penetration deeper than 1 mm is removed by moving the bodies apart
    // (split impulse) rather than by a velocity, so an overlap at creation is
    // resolved gently instead of launching the bodies, and bounces keep
    // their restitution. Shallower contact is held by the velocity solver.
    info.m_splitImpulse = true;
    info.m_splitImpulsePenetrationThreshold = -0.001f;
    info.m_erp2 = 0.2f;
    // Restitution is a stage of its own after the solve (dynamics/Restitution.h):
    // the solve itself gives contacts none.
    info.m_restitutionVelocityThreshold = BT_LARGE_FLOAT;
    gDeactivationTime = kSleepTime;  // process-wide in Bullet; every scene uses the same value
    InstallMaterialCombiner();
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
    const FlushDenormals flush;
    for (NxU32 i = 0; i < count; ++i) subStep(h, i, count);
    for (auto& a : actors) a->finishSimulate();
}

// One sub-step of h seconds, sub-step `index` of `count` in this simulate
// call: the stages in the order they run.
void Scene::subStep(NxReal h, NxU32 index, NxU32 count) {
    DynamicsWorld& w = *dynamicsWorld;
    // Kinematic bodies take their share of the move the program asked for,
    // and move at the velocity that makes it.
    for (auto& a : actors) a->followKinematicTarget(index, count);
    w.updateKinematicVelocities(h);
    // Forces: the program's (each awake body's share of this call), then
    // gravity.
    for (auto& a : actors) a->applyPendingForces(h, count);
    w.applyGravity();
    // Damping and the untouched motion that the broad phase looks along.
    w.predictMotion(h);
    // Contacts and the islands of bodies that touch or are jointed.
    w.findContacts(h);
    // Only the points the friction-anchor stage kept pull back to anchors.
    FrictionAnchors::ReleaseNew(*dispatcher);
    restitution.recordApproaches(*dispatcher);
    // Velocities: contacts and joints together.
    w.solveVelocities(h);
    // Bounces of the pairs that met faster than kBounceSpeed.
    restitution.apply();
    // Friction anchors: which contact points stick and are kept, with
    // their anchors, into the next sub-step.
    FrictionAnchors::KeepResting(*dispatcher);
    // Poses from the velocities.
    w.integrate(h);
    // Joint positions: what integration left of each joint's error.
    for (int pass = 0; pass < kJointPositionPasses; ++pass)
        for (auto& j : joints) j->correctPositions(h);
    // Spin caps.
    for (auto& a : actors) a->capAngularSpeed();
    // Joint upkeep: waking, keeping driven bodies awake, projection.
    for (auto& j : joints) j->upkeep();
    // Sleep bookkeeping.
    w.updateSleep(h);
    // Forces act for one sub-step; the program's are applied again in the next.
    w.clearForces();
}

// simulate() runs to completion, so the results are always ready.
bool Scene::fetchResults(NxSimulationStatus, bool, NxU32* errorState) {
    if (errorState) *errorState = 0;
    return true;
}

bool Scene::checkResults(NxSimulationStatus, bool) { return true; }
