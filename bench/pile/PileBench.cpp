// The same pile of spheres built three ways and stepped side by side in one
// run: through the engine layer's public interface, straight on Bullet as
// engine/peer does it (plain Bullet), and on ODE with its iterative
// quick-step solver. What the three share:
//
// - the pile: N spheres (radius 0.45 m, 2 kg) started at rest on a lattice
//   of 1 m cells, 16 x 16 a layer from y = 1 m up, each moved off its cell
//   centre by up to 4 cm along X and Z (the same pseudo-random offsets in all
//   three) so that the columns do not land on one another exactly; dropped
//   into a box of 16 m x 16 m inside (the plane y = 0 and four static walls
//   1 m thick and kWallHeight high);
// - the stepping: frames of 1/60 s in four fixed sub-steps of 1/240 s,
//   gravity 9.8 m/s^2, 20 solver iterations a sub-step;
// - the material: friction 0.5, restitution 0.5 on every contact;
// - the bodies: angular damping 0.05 1/s and spin capped at 100 rad/s (the
//   engine's defaults, set explicitly in all three);
// - sleep: off (thresholds 0) for the timing runs; for the sleep run each
//   engine's own with 0.1 m/s, 0.15 rad/s held for 0.5 s (the layer's
//   defaults, which the peer shares; ODE's auto-disable set to the same).
//
// Where the engines differ by design they are left to differ: ODE takes one
// contact point for each touching pair (its sphere-sphere, sphere-box and
// sphere-plane tests give one anyway), keeps no contacts from one sub-step
// to the next, and corrects penetration through the velocities (ERP 0.2,
// CFM 1e-5, its defaults), where Bullet and the layer correct it apart from
// the velocities (split impulse). Bounces: ODE and the layer below an
// approach of 1 m/s none, Bullet below 0.2 m/s (its own default, as the peer
// is plain Bullet). ODE runs twice: with three rows a contact (normal and two
// friction directions, mu as a friction coefficient), and with two (normal
// and one friction direction along the sliding).
//
// Each frame of every variant is timed as thread CPU time, the variants
// taken in turn, each frame starting with the next, so that all see the
// same machine load. The minimum and median are over the frames of the
// last 5 s (the pile formed; the minimum is the frame least disturbed by
// whatever else the machine ran), the mean over all 600 frames (the whole
// drop). Outcomes, read after the last frame: kinetic energy, the spheres'
// mean height, the deepest overlap (sphere into sphere, floor or wall; also
// sampled during the run), the spheres out of the box and those still
// faster than a sleep threshold; with sleep on, when the whole pile is asleep.
#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "ThreadClock.h"
#include "engine/NxPhysics.h"
#include "peer/BulletPeer.h"
#include "support/TestWorld.h"

namespace {

constexpr float kRadius = 0.45f;             // m
constexpr float kMass = 2.0f;                // kg
constexpr float kFriction = 0.5f;            // the layer's default material in the demonstration (TestWorld)
constexpr float kRestitution = 0.5f;         //
constexpr float kBounceSpeed = 1.0f;         // m/s: the layer's approach speed below which nothing bounces
constexpr float kAngularDamping = 0.05f;     // 1/s
constexpr float kMaxAngularSpeed = 100;      // rad/s
constexpr float kSleepLinearSpeed = 0.1f;    // m/s, as engine/shared/SleepSettings.h
constexpr float kSleepAngularSpeed = 0.15f;  // rad/s
constexpr float kSleepTime = 0.5f;           // s
constexpr int kIterations = 20;              // solver iterations a sub-step
constexpr int kSubSteps = 4;                 // a frame of kFrame

constexpr float kInside = 8.0f;       // m: half the box's inside width
constexpr float kWallHalf = 0.5f;     // m: half a wall's thickness
constexpr float kWallHeight = 30.0f;  // m: above the top layer's bounce (16 layers of 4000 spheres)
constexpr int kLatticeSide = 16;      // cells along X and Z, 1 m each
constexpr float kJitter = 0.04f;      // m: the most a sphere starts off its cell centre

constexpr int kFrames = 600;         // 10 s
constexpr int kSettledFrames = 300;  // the last 5 s: minimum and median
constexpr int kOverlapEvery = 10;    // frames between samples of the deepest overlap during the run

// Start of sphere n: cell n of the lattice, moved off the centre by a fixed
// pseudo-random amount (an integer hash, the same in every variant).
NxVec3 SphereStart(int n) {
    auto offset = [](unsigned k) {
        k = (k ^ 61u) ^ (k >> 16);
        k *= 9u;
        k ^= k >> 4;
        k *= 0x27d4eb2du;
        k ^= k >> 15;
        return kJitter * (float(k % 2001u) / 1000.0f - 1.0f);
    };
    const int layer = n / (kLatticeSide * kLatticeSide), cell = n % (kLatticeSide * kLatticeSide);
    const float first = 0.5f - kInside;  // centre of the first cell
    return NxVec3(first + float(cell % kLatticeSide) + offset(2u * unsigned(n)), 1.0f + float(layer),
                  first + float(cell / kLatticeSide) + offset(2u * unsigned(n) + 1u));
}

// The four walls: centre and half extents (m).
struct Wall {
    NxVec3 centre, half;
};
const Wall kWalls[4] = {
    {NxVec3(kInside + kWallHalf, kWallHeight / 2, 0), NxVec3(kWallHalf, kWallHeight / 2, kInside + 2 * kWallHalf)},
    {NxVec3(-kInside - kWallHalf, kWallHeight / 2, 0), NxVec3(kWallHalf, kWallHeight / 2, kInside + 2 * kWallHalf)},
    {NxVec3(0, kWallHeight / 2, kInside + kWallHalf), NxVec3(kInside + 2 * kWallHalf, kWallHeight / 2, kWallHalf)},
    {NxVec3(0, kWallHeight / 2, -kInside - kWallHalf), NxVec3(kInside + 2 * kWallHalf, kWallHeight / 2, kWallHalf)},
};

struct SphereState {
    NxVec3 position, velocity, angularVelocity;  // m, m/s, rad/s
    bool asleep = false;
};

// One engine's copy of the pile.
class Pile {
public:
    virtual ~Pile() = default;
    virtual void Frame() = 0;  // advances kFrame in kSubSteps sub-steps
    virtual SphereState Sphere(int n) const = 0;
};

class LayerPile : public Pile {
public:
    LayerPile(int spheres, bool sleep) : world(DemonstrationWorld()) {
        for (const Wall& w : kWalls) world.box(w.centre, w.half, 0);
        NxSphereShapeDesc shape;
        shape.radius = kRadius;
        NxBodyDesc body;
        body.mass = kMass;
        body.angularDamping = kAngularDamping;
        body.maxAngularVelocity = kMaxAngularSpeed;
        if (!sleep) body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc actor;
        actor.shapes.pushBack(&shape);
        actor.body = &body;
        for (int n = 0; n < spheres; ++n) {
            actor.globalPose.t = SphereStart(n);
            NxActor* made = world.scene->createActor(actor);
            if (!made) throw std::runtime_error("the layer refused a sphere");
            actors.push_back(made);
        }
    }
    void Frame() override { world.step(); }
    SphereState Sphere(int n) const override {
        const NxActor& a = *actors[size_t(n)];
        return {a.getGlobalPosition(), a.getLinearVelocity(), a.getAngularVelocity(), a.isSleeping()};
    }

private:
    TestWorld world;
    std::vector<NxActor*> actors;
};

class BulletPile : public Pile {
public:
    BulletPile(int spheres, bool sleep) : peer(PeerCreateWorld(-kG, kSubStep, kSubSteps)) {
        PeerAddBody(peer, PeerBodyDesc{.shape = PEER_PLANE});
        for (const Wall& w : kWalls) {
            PeerBodyDesc desc{.shape = PEER_BOX,
                              .halfExtents = {w.half.x, w.half.y, w.half.z},
                              .position = {w.centre.x, w.centre.y, w.centre.z}};
            PeerAddBody(peer, desc);
        }
        first = PeerBodyCount(peer);
        for (int n = 0; n < spheres; ++n) {
            const NxVec3 p = SphereStart(n);
            PeerBodyDesc desc{.shape = PEER_SPHERE,
                              .radius = kRadius,
                              .position = {p.x, p.y, p.z},
                              .mass = kMass,
                              .angularDamping = kAngularDamping,
                              .maxAngularSpeed = kMaxAngularSpeed};
            if (!sleep) desc.sleepLinearSpeed = desc.sleepAngularSpeed = 0;
            PeerAddBody(peer, desc);
        }
    }
    ~BulletPile() override { PeerReleaseWorld(peer); }
    void Frame() override { PeerSimulate(peer, kFrame); }
    SphereState Sphere(int n) const override {
        float p[3], v[3], w[3];
        PeerGetPosition(peer, first + n, p);
        PeerGetVelocity(peer, first + n, v, w);
        return {NxVec3(p[0], p[1], p[2]), NxVec3(v[0], v[1], v[2]), NxVec3(w[0], w[1], w[2]),
                PeerIsSleeping(peer, first + n)};
    }

private:
    PeerWorld* peer;
    int first = 0;  // the first sphere's body index
};

// ODE: bodies in a sweep-and-prune space, contacts made afresh every sub-step and
// solved by dWorldQuickStep.
class OdePile : public Pile {
public:
    // rows a contact: 3 (normal, two friction directions) or 2 (normal, one friction direction along the sliding).
    OdePile(int spheres, bool sleep, int rows) : twoRows(rows == 2) {
        world = dWorldCreate();
        dWorldSetGravity(world, 0, -kG, 0);
        dWorldSetQuickStepNumIterations(world, kIterations);
        // ODE scales the angular velocity by (1 - scale) every step.
        dWorldSetAngularDamping(world, 1 - std::exp(-kAngularDamping * kSubStep));
        dWorldSetAngularDampingThreshold(world, 0);
        dWorldSetMaxAngularSpeed(world, kMaxAngularSpeed);
        dWorldSetAutoDisableFlag(world, sleep);
        dWorldSetAutoDisableLinearThreshold(world, kSleepLinearSpeed);
        dWorldSetAutoDisableAngularThreshold(world, kSleepAngularSpeed);
        dWorldSetAutoDisableAverageSamplesCount(world, 1);
        dWorldSetAutoDisableTime(world, kSleepTime);
        dWorldSetAutoDisableSteps(world, 0);
        // Sweep and prune, X first: of ODE's broad phases the fastest on this
        // pile (2000 spheres: 16 % less than the quadtree), and the hash
        // space missed pairs near the origin (spheres 33 to 46 cm into each other).
        space = dSweepAndPruneSpaceCreate(nullptr, dSAP_AXES_XZY);
        contacts = dJointGroupCreate(0);
        dCreatePlane(space, 0, 1, 0, 0);
        for (const Wall& w : kWalls) {
            dGeomID box = dCreateBox(space, 2 * w.half.x, 2 * w.half.y, 2 * w.half.z);
            dGeomSetPosition(box, w.centre.x, w.centre.y, w.centre.z);
        }
        for (int n = 0; n < spheres; ++n) {
            dBodyID body = dBodyCreate(world);  // takes the world's damping, cap and sleep settings
            dMass mass;
            dMassSetSphereTotal(&mass, kMass, kRadius);
            dBodySetMass(body, &mass);
            const NxVec3 p = SphereStart(n);
            dBodySetPosition(body, p.x, p.y, p.z);
            dGeomSetBody(dCreateSphere(space, kRadius), body);
            bodies.push_back(body);
        }
    }
    ~OdePile() override {
        dJointGroupDestroy(contacts);
        dSpaceDestroy(space);  // destroys its geoms
        dWorldDestroy(world);  // and its bodies
    }
    void Frame() override {
        for (int s = 0; s < kSubSteps; ++s) {
            dSpaceCollide(space, this, Near);
            dWorldQuickStep(world, kSubStep);
            dJointGroupEmpty(contacts);
        }
    }
    SphereState Sphere(int n) const override {
        const dBodyID b = bodies[size_t(n)];
        auto vec = [](const dReal* v) { return NxVec3(float(v[0]), float(v[1]), float(v[2])); };
        return {vec(dBodyGetPosition(b)), vec(dBodyGetLinearVel(b)), vec(dBodyGetAngularVel(b)), !dBodyIsEnabled(b)};
    }

private:
    // A pair whose bounding boxes touch: one contact point when the shapes do.
    static void Near(void* data, dGeomID g1, dGeomID g2) {
        auto* pile = static_cast<OdePile*>(data);
        const dBodyID b1 = dGeomGetBody(g1), b2 = dGeomGetBody(g2);
        // Two walls: nothing to solve. Pairs of disabled (sleeping) bodies are
        // tested too, as ODE does: skipped, they leave a body that the step
        // wakes through a third one without its other contacts for that step,
        // and piles sink into themselves (spheres 2 to 3 cm deep in each other).
        if (!b1 && !b2) return;
        dContact c{};
        if (dCollide(g1, g2, 1, &c.geom, sizeof(dContact)) == 0) return;
        // Approx1: mu bounds friction by mu times the normal force (a friction coefficient).
        c.surface.mode = dContactBounce | dContactApprox1 | dContactMu2;
        c.surface.mu = c.surface.mu2 = kFriction;
        c.surface.bounce = kRestitution;
        c.surface.bounce_vel = kBounceSpeed;
        if (pile->twoRows) {
            c.surface.mu2 = 0;  // no second row
            SlidingDirection(c, b1, b2);
        }
        dJointAttach(dJointCreateContact(pile->world, pile->contacts, &c), b1, b2);
    }
    // The one friction direction: against the sliding at the contact point,
    // when there is any (ODE picks a tangent otherwise).
    static void SlidingDirection(dContact& c, dBodyID b1, dBodyID b2) {
        dVector3 v1 = {0, 0, 0}, v2 = {0, 0, 0};
        const dReal* p = c.geom.pos;
        if (b1) dBodyGetPointVel(b1, p[0], p[1], p[2], v1);
        if (b2) dBodyGetPointVel(b2, p[0], p[1], p[2], v2);
        const dReal* n = c.geom.normal;
        dReal t[3] = {v1[0] - v2[0], v1[1] - v2[1], v1[2] - v2[2]};
        const dReal along = t[0] * n[0] + t[1] * n[1] + t[2] * n[2];
        for (int i = 0; i < 3; ++i) t[i] -= along * n[i];
        const dReal speed = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (speed < 1e-6) return;
        for (int i = 0; i < 3; ++i) c.fdir1[i] = t[i] / speed;
        c.surface.mode |= dContactFDir1;
    }

    dWorldID world;
    dSpaceID space;
    dJointGroupID contacts;
    std::vector<dBodyID> bodies;
    bool twoRows;
};

// The deepest overlap (m) among the spheres and of any sphere into the floor
// or a wall: spheres sorted along X, each checked against those within a
// diameter further along.
float DeepestOverlap(std::vector<NxVec3> p) {
    std::sort(p.begin(), p.end(), [](const NxVec3& a, const NxVec3& b) { return a.x < b.x; });
    float deepest = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        deepest = std::max(deepest, kRadius - p[i].y);
        if (std::fabs(p[i].x) < kInside && std::fabs(p[i].z) < kInside)
            deepest =
                std::max({deepest, kRadius - (kInside - std::fabs(p[i].x)), kRadius - (kInside - std::fabs(p[i].z))});
        for (size_t j = i + 1; j < p.size() && p[j].x - p[i].x < 2 * kRadius; ++j)
            deepest = std::max(deepest, 2 * kRadius - (p[j] - p[i]).magnitude());
    }
    return deepest;
}

std::vector<NxVec3> Positions(const Pile& pile, int spheres) {
    std::vector<NxVec3> p;
    for (int n = 0; n < spheres; ++n) p.push_back(pile.Sphere(n).position);
    return p;
}

// What a variant leaves after the run, and what its frames cost.
struct Outcome {
    std::vector<double> frameSeconds;  // thread CPU time of each frame
    double asleepAt = -1;              // s: the first frame end with every sphere asleep; -1: never
    float deepestDuring = 0;           // m: deepest overlap at the samples during the run
};

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

bool AllAsleep(const Pile& pile, int spheres) {
    for (int n = 0; n < spheres; ++n)
        if (!pile.Sphere(n).asleep) return false;
    return true;
}

void Report(benchmark::State& state, const std::string& name, const Pile& pile, const Outcome& o, int spheres,
            bool sleep) {
    const std::vector<double> settled(o.frameSeconds.end() - kSettledFrames, o.frameSeconds.end());
    double energy = 0, height = 0;
    int outside = 0, awake = 0, moving = 0;
    const float inertia = 0.4f * kMass * kRadius * kRadius;  // kg m^2, a solid sphere
    for (int n = 0; n < spheres; ++n) {
        const SphereState s = pile.Sphere(n);
        energy += 0.5 * kMass * s.velocity.magnitudeSquared() + 0.5 * inertia * s.angularVelocity.magnitudeSquared();
        height += s.position.y / float(spheres);
        outside += std::fabs(s.position.x) > kInside || std::fabs(s.position.z) > kInside;
        awake += !s.asleep;
        moving += s.velocity.magnitude() > kSleepLinearSpeed || s.angularVelocity.magnitude() > kSleepAngularSpeed;
    }
    const float deepest = DeepestOverlap(Positions(pile, spheres));
    state.counters[name + "_min_ms"] = 1e3 * *std::min_element(settled.begin(), settled.end());
    state.counters[name + "_med_ms"] = 1e3 * Median(settled);
    state.counters[name + "_mean_ms"] =
        1e3 * std::accumulate(o.frameSeconds.begin(), o.frameSeconds.end(), 0.0) / double(o.frameSeconds.size());
    state.counters[name + "_J"] = std::round(1e3 * energy) / 1e3;  // to the mJ: the table shows no exponents
    state.counters[name + "_com_m"] = height;
    state.counters[name + "_overlap_mm"] = 1e3 * deepest;
    if (sleep) state.counters[name + "_asleep_s"] = o.asleepAt;
    // Also in words, on the error stream (the counters' table is wide).
    std::fprintf(stderr,
                 "%6s N=%d: frame %.2f / %.2f ms (min / median, last 5 s), mean %.2f; at 10 s %.3g J, "
                 "centre of mass %.3f m, deepest overlap %.1f mm (during the run %.1f mm), %d outside the box, %d "
                 "faster than a sleep threshold",
                 name.c_str(), spheres, state.counters[name + "_min_ms"].value, state.counters[name + "_med_ms"].value,
                 state.counters[name + "_mean_ms"].value, energy, height, 1e3 * deepest,
                 1e3 * std::max(deepest, o.deepestDuring), outside, moving);
    if (sleep) {
        if (o.asleepAt < 0)
            std::fprintf(stderr, ", never all asleep (%d awake at 10 s)", awake);
        else
            std::fprintf(stderr, ", all asleep at %.2f s", o.asleepAt);
    }
    std::fputc('\n', stderr);
}

// Each iteration is one frame of every variant in turn; `odeTwoRows` adds
// ODE with two rows a contact.
void SideBySide(benchmark::State& state, bool sleep, bool odeTwoRows) {
    const int spheres = int(state.range(0));
    // ODE's quick-step shuffles its rows with a process-wide generator:
    // seeded afresh, each case runs alike whatever ran before it.
    dRandSetSeed(1);
    std::vector<std::string> names = {"layer", "bullet", "ode3"};
    std::vector<std::unique_ptr<Pile>> piles;
    piles.push_back(std::make_unique<LayerPile>(spheres, sleep));
    piles.push_back(std::make_unique<BulletPile>(spheres, sleep));
    piles.push_back(std::make_unique<OdePile>(spheres, sleep, 3));
    if (odeTwoRows) {
        names.push_back("ode2");
        piles.push_back(std::make_unique<OdePile>(spheres, sleep, 2));
    }
    const size_t count = piles.size();
    std::vector<Outcome> outcomes(count);
    size_t frame = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < count; ++k) {
            const size_t v = (frame + k) % count;  // each frame starts with the next variant
            const double start = ThreadSeconds();
            piles[v]->Frame();
            outcomes[v].frameSeconds.push_back(ThreadSeconds() - start);
        }
        ++frame;
        state.PauseTiming();
        for (size_t v = 0; v < count; ++v) {
            Outcome& o = outcomes[v];
            if (sleep && o.asleepAt < 0 && AllAsleep(*piles[v], spheres)) o.asleepAt = double(frame) * kFrame;
            if (frame % kOverlapEvery == 0)
                o.deepestDuring = std::max(o.deepestDuring, DeepestOverlap(Positions(*piles[v], spheres)));
        }
        state.ResumeTiming();
    }
    for (size_t v = 0; v < count; ++v) Report(state, names[v], *piles[v], outcomes[v], spheres, sleep);
}

void Register(const char* name, int spheres, bool sleep, bool odeTwoRows) {
    benchmark::RegisterBenchmark(name, SideBySide, sleep, odeTwoRows)
        ->Arg(spheres)
        ->Iterations(kFrames)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    dInitODE2(0);
    // The main case: 2000 spheres, ODE also with two rows a contact.
    Register("Pile/sleep_off", 2000, false, true);
    // 250 to 4000 spheres give the scaling exponent: log(t4000 / t250) / log 16.
    for (int spheres : {250, 500, 1000, 4000}) Register("Pile/sleep_off", spheres, false, false);
    // Whether, and when, a pile falls asleep.
    Register("Pile/sleep_on", 500, true, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dCloseODE();
    return 0;
}
