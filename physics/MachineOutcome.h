// What became of the machine during a run, judged from the scene's geometry
// frame by frame: which dominoes fell and when, whether the chain reached
// the end of row C, where the ball and the thrown spheres ended, the deepest
// overlap of any two bodies, and the first value that stopped being finite.
//
// Frame numbers count simulated frames: frame 0 is the machine as built,
// frame n the state after n steps of the frame loop.
//
//     MachineOutcome outcome = StartMachineOutcome(*gScene);
//     for (int frame = 1; frame <= frames; ++frame) {
//         step the scene by one frame;
//         if (!UpdateMachineOutcome(outcome, *gScene, frame)) break;  // non-finite
//     }
//     FinishMachineOutcome(outcome, *gScene);
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/NxPhysics.h"
#include "physics/Machine.h"
#include "physics/Penetration.h"  // ShapeGeometry

// Whether a box standing on its local -Y face has gone over an edge: the
// vertical through its centre no longer meets that face, so that left alone
// it would fall (a domino of half extents (0.1, 1, 0.5) once it leans more
// than atan(0.1 / 1) = 5.7 degrees forwards, or atan(0.5 / 1) = 26.6
// degrees sideways). `rotation` is the box's world orientation, `halfExtents`
// its half extents (m).
bool HasToppled(const NxMat33& rotation, const NxVec3& halfExtents);

// The domino at `chainIndex` (0 .. 44, chain order, which is scene order):
// "A1" .. "A20", "corner 1", "B1" .. "B4", "corner 2", "C1" .. "C19".
std::string DominoName(int chainIndex);

// Bookkeeping between frames; not for callers to read.
struct OutcomeTracking {
    struct Shape {
        NxShape* shape;
        int actor;               // index in the scene
        ShapeGeometry geometry;  // in the world, as of the last frame its actor moved
        NxVec3 reach;            // half extents of its world bounding box then (m); infinite for a plane
    };
    std::vector<Shape> shapes;  // every shape that PenetrationDepth knows
    std::vector<int> planes;    // indices into `shapes` of the planes
    // Indices into `shapes` of the bounded shapes, sorted by where their
    // bounding boxes begin along `sweepAxis` (0, 1, 2: x, y, z), the axis
    // along which the machine's shapes spread widest. Kept from frame to
    // frame, so that re-sorting moves only the shapes that moved.
    std::vector<int> sweepOrder;
    int sweepAxis = 0;
    int trackedActors = 0;       // actors whose shapes are in `shapes`
    std::vector<char> awake;     // per actor: dynamic and awake at the last frame
    std::vector<char> moved;     // per actor: awake at the last frame or the one before
    std::vector<char> pushable;  // per actor: dynamic and not kinematic, as of the last frame it moved
    std::vector<NxVec3> dominoHalfExtents;
    // Pairs of actors (lower index first) that overlapped when the later of
    // the two was first seen: bodies are made so on purpose, for the engine
    // to push apart (the seesaw planks through their fulcrums, a thrown
    // sphere half in the ground). Such a pair counts once it has been seen
    // apart.
    std::vector<std::pair<int, int>> firstSightOverlaps;
};

struct MachineOutcome {
    int frame = 0;  // last frame observed

    // Per domino in chain order: the frame at which it was first seen over
    // its edge (HasToppled) since it last stood; -1 while it stands.
    int fellAt[Machine::kDominoCount];
    int fallen = 0;               // dominoes down now
    int lastFallFrame = -1;       // the latest fellAt; -1 when none is down
    bool reachedRowCEnd = false;  // C19, the chain's last domino, is down
    int firstStanding = 0;        // chain index of the first domino still up; -1 when all are down

    // The deepest overlap seen between two bodies, at least one of them
    // dynamic (static and kinematic bodies are not pushed apart by the
    // engine), from frame 0 on. Overlaps that bodies were created with are
    // not counted until the pair has once been apart.
    float maxPenetration = 0;                // m
    int maxPenetrationFrame = -1;            // -1: no overlap seen
    int maxPenetrationActors[2] = {-1, -1};  // scene indices of the pair

    // The first actor whose pose or velocity was not finite, and the frame.
    int nonFiniteFrame = -1;
    int nonFiniteActor = -1;

    // Filled by FinishMachineOutcome: where the ball (centre, m) and every
    // actor created after the machine (the thrown spheres, in throwing
    // order) ended.
    NxVec3 ball;
    std::vector<NxVec3> thrown;

    OutcomeTracking tracking;
};

// Observes frame 0: to be called on the machine as built (before any step),
// when the scene holds the machine exactly (Machine::kActorCount actors).
MachineOutcome StartMachineOutcome(NxScene& scene);
// Observes the scene after `frame` steps. Returns false, with the frame and
// the actor recorded, when a pose or velocity is not finite; the outcome is
// then no longer updated.
bool UpdateMachineOutcome(MachineOutcome& outcome, NxScene& scene, int frame);
// Reads the end positions of the ball and the thrown spheres.
void FinishMachineOutcome(MachineOutcome& outcome, NxScene& scene);
