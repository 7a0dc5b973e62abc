#include "step/SubStep.h"

#include "actors/Actor.h"
#include "bullet/DynamicsWorld.h"
#include "joints/Joint.h"
#include "solver/Solver.h"
#include "step/AngularMomentum.h"
#include "step/ContactMaterials.h"
#include "step/Islands.h"
#include "step/MeshSmoothing.h"

namespace {

// Passes of the joint position stage over every joint: one makes each
// joint exact to first order; the second takes up what a joint sharing a
// body (a chain) undid and what the first order left.
constexpr int kJointPositionPasses = 2;

// The stages' code: the engine's own stages call into step/ and the actors
// and joints; Bullet's call the world's opened-up step (bullet/DynamicsWorld.h).
using C = const StepContext&;
void KinematicTargets(C c) {
    for (auto& a : c.actors) a->followKinematicTarget(c.index, c.count);
}
void KinematicVelocities(C c) { c.world.updateKinematicVelocities(c.h); }
void ProgramForces(C c) {
    for (auto& a : c.actors) a->applyPendingForces(c.h, c.count);
}
void Gravity(C c) { c.world.applyGravity(); }
void PredictedMotion(C c) { c.world.predictMotion(c.h); }
void SweptContacts(C c) { c.world.findSweptContacts(c.h); }
void SweptContactMaterials(C c) {
    const auto& swept = c.world.sweptManifolds();
    for (int i = 0; i < swept.size(); ++i) CombineSweptContactMaterials(*swept[i]);
}
void NarrowPhase(C c) { c.world.findContacts(); }
void FindIslands(C c) { c.islands.find(c.world); }
void IslandSleep(C c) { c.islands.settle(c.world); }
void Prepare(C c) { c.solver.prepare(c.world, c.h); }
void Forces(C c) { c.solver.integrateForces(); }
void WarmStart(C c) { c.solver.warmStart(); }
void Solve(C c) { c.solver.solve(); }
void VelocitiesOut(C c) { c.solver.writeVelocities(); }
void TorqueFreeTurn(C c) {
    for (auto& a : c.actors)
        if (btRigidBody* b = a->body()) c.momentum.turn(*b, c.h);
}
void Integration(C c) { c.world.integrate(c.h); }
void SpinFromMomentum(C c) { c.momentum.restore(); }
void Relax(C c) { c.solver.relax(); }
void ImpulsesStored(C c) { c.solver.storeImpulses(); }
void Bounces(C c) { c.solver.bounce(); }
void JointPositions(C c) {
    for (int pass = 0; pass < kJointPositionPasses; ++pass)
        for (auto& j : c.joints) j->correctPositions(c.h);
}
void SpinCap(C c) {
    for (auto& a : c.actors) a->capAngularSpeed();
}
void JointUpkeep(C c) {
    for (auto& j : c.joints) j->upkeep();
}
void SleepTimers(C c) { c.world.updateSleep(c.h); }
void SpeedingUpStaysAwake(C c) {
    for (auto& a : c.actors) a->watchSpeedingUp(c.h);
}
void ForceReset(C c) { c.world.clearForces(); }

// clang-format off
constexpr Stage kStages[] = {
    // name                     whose          run
    //  reads                                            writes
    {"kinematic targets",       Whose::Engine, KinematicTargets,
     "move targets of kinematic actors",                 "kinematic bodies' poses: an equal share of the move"},
    {"kinematic velocities",    Whose::Bullet, KinematicVelocities,
     "kinematic poses, before and after",                "kinematic bodies' velocities"},
    {"program forces",          Whose::Engine, ProgramForces,
     "forces and smooth impulses of the call",           "awake bodies' force and torque"},
    {"gravity",                 Whose::Bullet, Gravity,
     "gravity, masses",                                  "awake bodies' force"},
    {"predicted motion",        Whose::Bullet, PredictedMotion,
     "velocities, forces, damping",                      "velocities (damped); fast bodies and their predicted poses"},
    {"swept contacts",          Whose::Bullet, SweptContacts,
     "fast bodies (chosen by the engine), poses",        "swept manifolds"},
    {"swept contact materials", Whose::Engine, SweptContactMaterials,
     "materials of the bodies' first shapes",            "swept points' friction and restitution"},
    {"narrow phase",            Whose::Bullet, NarrowPhase,
     "poses, broad-phase boxes",                         "manifolds: points, normals, separations"},
    {"islands",                 Whose::Engine, FindIslands,
     "broad-phase pairs, swept manifolds, joints",       "island tags: bodies whose boxes overlap or that are jointed"},
    {"island sleep",            Whose::Engine, IslandSleep,
     "island tags, sleep timers, kinematic bodies' pairs", "activation states: whole islands wake or sleep"},
    {"prepare",                 Whose::Engine, Prepare,
     "awake bodies, manifolds, joints",                  "the solver's bodies, contact points and joint rows"},
    {"bounces",                 Whose::Engine, Bounces,
     "contact points, velocities",                       "velocities: pairs meeting faster than 1 m/s bounce"},
    {"forces",                  Whose::Engine, Forces,
     "force and torque",                                 "the solver's velocities"},
    {"warm start",              Whose::Engine, WarmStart,
     "points' last normal impulses, friction on statics", "the solver's velocities"},
    {"solve",                   Whose::Engine, Solve,
     "contact points, joint rows",                       "the solver's velocities: overlaps pushed out"},
    {"velocities out",          Whose::Engine, VelocitiesOut,
     "the solver's velocities",                          "free bodies' velocities"},
    {"torque-free turn",        Whose::Engine, TorqueFreeTurn,
     "angular velocities, principal moments, poses",     "awake bodies' angular velocities: the turn that keeps their momentum"},
    {"integration",             Whose::Bullet, Integration,
     "velocities, swept hits",                           "poses"},
    {"spin from momentum",      Whose::Engine, SpinFromMomentum,
     "the turned bodies' momentum, their new poses",     "angular velocities"},
    {"joint positions",         Whose::Engine, JointPositions,
     "poses, joint frames, ropes",                       "poses of free, awake jointed bodies"},
    {"relax",                   Whose::Engine, Relax,
     "poses, velocities, contact points, joint rows",                "free bodies' velocities, without the push"},
    {"impulses stored",         Whose::Engine, ImpulsesStored,
     "the solver's impulses",                            "points' impulses and friction directions"},
    {"spin cap",                Whose::Engine, SpinCap,
     "angular velocities, caps",                         "angular velocities"},
    {"joint upkeep",            Whose::Engine, JointUpkeep,
     "kinematic partners' poses, motors",                "activation states; poses (projection)"},
    {"sleep timers",            Whose::Bullet, SleepTimers,
     "velocities, sleep thresholds",                     "sleep timers, activation states"},
    {"speeding up",             Whose::Engine, SpeedingUpStaysAwake,
     "velocities, sleep timers, averaged slow motion", "sleep timers and activation states of bodies speeding up"},
    {"force reset",             Whose::Bullet, ForceReset,
     "",                                                 "bodies' force and torque"},
};

constexpr Hook kHooks[] = {
    // stage          name (file)
    //  reads                                            writes
    {"narrow phase",   "broad-phase boxes (bullet/BroadPhase)",
     "bodies' boxes, velocities",                        "the sweep's boxes, enlarged ahead of motion"},
    {"narrow phase",   "pair entry (bullet/ApartSpheres)",
     "pairs' last result, sphere centres",               "pairs of spheres known apart pass over their test"},
    {"narrow phase",   "pair tests (bullet/BoxBoxAlgorithm, SphereAlgorithms, CornerPlaneAlgorithm, BoxMeshAlgorithm, FlatFaceManifolds)",
     "box, sphere, plane, hull and triangle shapes",     "points: boxes within 2 cm, spheres direct, every corner on a plane, boxes on meshes spanning the patch, flat faces whole"},
    {"narrow phase",   "contact added: mesh seams (step/MeshSmoothing)",
     "triangle mesh edges",                              "the point's normal (and a sphere's point)"},
    {"narrow phase",   "contact added: materials (step/ContactMaterials)",
     "shapes' materials, velocities",                    "the point's friction and restitution"},
    {"prepare",        "joint rows (joints/)",
     "poses, velocities, joint settings",                "the solver's rows of every joint"},
};
// clang-format on

}  // namespace

std::span<const Stage> SubStepStages() { return kStages; }
std::span<const Hook> SubStepHooks() { return kHooks; }

void RunSubStep(const StepContext& context) {
    for (const Stage& stage : kStages) stage.run(context);
}

bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                    const btCollisionObjectWrapper* b, int partB, int indexB) {
    SmoothMeshContact(point, a, b, partB, indexB);
    return CombineMaterials(point, a, b);
}

std::string DescribeSubStep() {
    std::string out = "| # | stage | whose | reads | writes |\n|---|---|---|---|---|\n";
    int n = 0;
    for (const Stage& s : kStages)
        out += "| " + std::to_string(++n) + " | " + s.name + " | " + (s.whose == Whose::Engine ? "engine" : "Bullet") +
               " | " + (*s.reads ? s.reads : "—") + " | " + s.writes + " |\n";
    out += "\n| in stage | hook (engine code Bullet calls) | reads | writes |\n|---|---|---|---|\n";
    for (const Hook& h : kHooks)
        out += std::string("| ") + h.stage + " | " + h.name + " | " + h.reads + " | " + h.writes + " |\n";
    return out;
}
