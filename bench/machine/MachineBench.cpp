// What one frame of the machine costs through the engine layer, and what
// the same scene costs built straight on Bullet as a program would use it
// (the peer): same bodies, shapes, masses, material, sleep settings,
// joints, solver settings and sub-steps. The layer steps Bullet its own way
// where that is cheaper for the same physics (its broad phase, one solve of
// every awake island, direct sphere contacts, the solver's row update
// compiled in the layer): the peer is the plain-Bullet "before".
//
// Two kinds of measurement, each from start-up, the two worlds' frames
// alternated so that both see the same machine load, repeated (minimum and
// median reported):
// - same_state: the first 90 frames (1.5 s), five times over: the spheres
//   still in the air, the machine starting. Both worlds do the same work
//   there, though not bit for bit the same trajectories (the layer orders
//   its contacts differently).
// - 10s: 600 frames (10 s), the machine settling and the spheres piling up,
//   three times over, with 0 to 4000 spheres: the scaling figure. Past about
//   1.5 s contacts make the two piles differ, as any two slightly different
//   rigid-body simulations do, so the times there measure two different
//   piles of the same kind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "ThreadClock.h"
#include "engine/NxPhysics.h"
#include "peer/BulletPeer.h"
#include "physics/ActorFactories.h"
#include "physics/PhysicsGlobals.h"
#include "physics/World.h"

namespace {

constexpr int kSameStateFrames = 90;
constexpr int kSameStateRepetitions = 5;
constexpr int kScalingFrames = 600;
constexpr int kScalingRepetitions = 3;
// Indices in the scene's actor list (ground plane first, then the machine).
constexpr int kHub[3] = {75, 77, 79};
constexpr int kBoxA = 55, kBoxB = 56;
constexpr NxU32 kMachineActors = 81;

// Thrown spheres as the space bar makes them (radius 0.45 m, 2 kg, pushed
// with (500, 500, 0) N for one frame), started on a lattice of 1 m cells
// above the course so that none starts inside another: 20 along X, 10 along
// Z, layer upon layer from y = 12 m.
NxVec3 SphereStart(int n) {
    const int layer = n / 200, cell = n % 200;
    return NxVec3(-7.0f + float(cell % 20), 12.0f + float(layer), -0.5f + float(cell / 20));
}

const NxVec3 kThrowForce(500, 500, 0);

void ThrowSpheres(int count) {
    for (int n = 0; n < count; ++n) {
        NxActor* sphere = CreateSphereWithMass(SphereStart(n), 0.45f, 2.0f);
        sphere->addForce(kThrowForce, NX_FORCE, true);
    }
}

void StepLayer() {
    gScene->simulate(gTimeStep);
    gScene->flushStream();
    while (!gScene->fetchResults(NX_RIGID_BODY_FINISHED, false)) {}
}

int AwakeActors() {
    int awake = 0;
    for (NxU32 i = 0; i < gScene->getNbActors(); ++i) {
        NxActor* actor = gScene->getActors()[i];
        awake += actor->isDynamic() && !actor->isSleeping();
    }
    return awake;
}

// The peer copy of the scene as it stands: one body per actor, read back
// through the layer's interface, and the machine's four joints.
PeerWorld* MirrorScene() {
    NxReal subStep;
    NxU32 maxSubSteps;
    NxTimeStepMethod method;
    gScene->getTiming(subStep, maxSubSteps, method);
    PeerWorld* peer = PeerCreateWorld(gScene->getGravity().y, subStep, int(maxSubSteps));
    for (NxU32 i = 0; i < gScene->getNbActors(); ++i) {
        NxActor* actor = gScene->getActors()[i];
        NxShape* shape = actor->getShapes()[0];
        PeerBodyDesc desc;
        const NxVec3 p = shape->getGlobalPosition();
        const NxQuat q = actor->getGlobalOrientationQuat();
        desc.position[0] = p.x, desc.position[1] = p.y, desc.position[2] = p.z;
        desc.rotation[0] = q.x, desc.rotation[1] = q.y, desc.rotation[2] = q.z, desc.rotation[3] = q.w;
        if (NxBoxShape* box = shape->isBox()) {
            const NxVec3 e = box->getDimensions();
            desc.shape = PEER_BOX;
            desc.halfExtents[0] = e.x, desc.halfExtents[1] = e.y, desc.halfExtents[2] = e.z;
        } else if (NxSphereShape* sphere = shape->isSphere()) {
            desc.shape = PEER_SPHERE;
            desc.radius = sphere->getRadius();
        } else {
            // The ground y = 0, the only plane the course has.
            const NxPlane plane = shape->isPlane()->getPlane();
            desc.shape = PEER_PLANE;
            desc.position[0] = plane.normal.x * plane.d, desc.position[1] = plane.normal.y * plane.d;
            desc.position[2] = plane.normal.z * plane.d;
        }
        if (actor->isDynamic()) {
            desc.mass = actor->getMass();
            desc.kinematic = actor->readBodyFlag(NX_BF_KINEMATIC);
            desc.gravity = !actor->readBodyFlag(NX_BF_DISABLE_GRAVITY);
            desc.angularDamping = actor->getAngularDamping();
            desc.maxAngularSpeed = actor->getMaxAngularVelocity() > 0 ? actor->getMaxAngularVelocity() : 0;
            desc.asleep = actor->isSleeping();
        }
        PeerAddBody(peer, desc);
    }
    // The joints as the machine makes them: each paddle on its hub, driven
    // towards 1000 rad/s at up to 500 rad/s^2 (the motor's maxForce), and the
    // rigid pulley of rope 38 m, ratio 1, from the bodies' local (0, 2, 0).
    for (int hub : kHub) {
        const NxVec3 c = gScene->getActors()[hub]->getGlobalPosition();
        const float anchor[3] = {c.x, c.y, c.z}, axis[3] = {0, 0, -1};
        PeerAddMotorHinge(peer, hub, hub + 1, anchor, axis, 1000, 500);
    }
    const float localAnchor[3] = {0, 2, 0}, pulleyA[3] = {-6, 30, 8}, pulleyB[3] = {-10, 30, 8};
    PeerAddPulley(peer, kBoxA, kBoxB, localAnchor, pulleyA, pulleyB, 38, 1);
    return peer;
}

void ThrowSpheresInPeer(PeerWorld* peer, int count) {
    const float force[3] = {kThrowForce.x, kThrowForce.y, kThrowForce.z};
    for (int n = 0; n < count; ++n) PeerAddForce(peer, PeerBodyCount(peer) - count + n, force);
}

// The smallest of the repetitions' figures (counters included): the one
// least disturbed by whatever else the machine ran.
double Minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Each iteration steps one frame of the layer's world and one of the peer,
// built from the layer's start-up scene (spheres included), so both start
// from the very same bodies. The reported time is the pair's; the counters
// split it.
void SideBySide(benchmark::State& state) {
    InitPhysics();
    if (gScene->getNbActors() != kMachineActors) state.SkipWithError("start-up did not build the machine");
    const int spheres = int(state.range(0));
    ThrowSpheres(spheres);
    PeerWorld* peer = MirrorScene();
    ThrowSpheresInPeer(peer, spheres);

    double layerSeconds = 0, bulletSeconds = 0;
    bool layerFirst = true;  // alternates, so that neither always runs on the other's warm cache
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        if (layerFirst)
            StepLayer();
        else
            PeerSimulate(peer, gTimeStep);
        const double t1 = ThreadSeconds();
        if (layerFirst)
            PeerSimulate(peer, gTimeStep);
        else
            StepLayer();
        const double t2 = ThreadSeconds();
        layerSeconds += layerFirst ? t1 - t0 : t2 - t1;
        bulletSeconds += layerFirst ? t2 - t1 : t1 - t0;
        layerFirst = !layerFirst;
    }
    const double frames = double(state.iterations());
    state.counters["layer_ms"] = 1e3 * layerSeconds / frames;
    state.counters["bullet_ms"] = 1e3 * bulletSeconds / frames;
    state.counters["overhead_%"] = 100 * (layerSeconds / bulletSeconds - 1);
    state.counters["actors"] = double(gScene->getNbActors());
    state.counters["layer_awake"] = double(AwakeActors());
    int awake = 0;
    for (int i = 0; i < PeerBodyCount(peer); ++i) awake += !PeerIsSleeping(peer, i);
    state.counters["bullet_awake"] = double(awake);
    PeerReleaseWorld(peer);
    ReleasePhysics();
}

}  // namespace

int main(int argc, char** argv) {
    for (int spheres : {0, 500, 2000})
        benchmark::RegisterBenchmark("Machine/same_state", SideBySide)
            ->Arg(spheres)
            ->Iterations(kSameStateFrames)
            ->Repetitions(kSameStateRepetitions)
            ->ComputeStatistics("min", Minimum)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    // 250 to 4000 spheres give the scaling exponent: log(t4000 / t250) / log 16.
    for (int spheres : {0, 250, 500, 1000, 2000, 4000})
        benchmark::RegisterBenchmark("Machine/10s", SideBySide)
            ->Arg(spheres)
            ->Iterations(kScalingFrames)
            ->Repetitions(kScalingRepetitions)
            ->ComputeStatistics("min", Minimum)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
