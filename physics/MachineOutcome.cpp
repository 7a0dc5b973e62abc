#include "physics/MachineOutcome.h"

#include <algorithm>
#include <cmath>

#include "base/Assertion.h"  // ASSERTION
#include "physics/Penetration.h"

namespace {

// Overlaps up to this depth (m) count as touching when a body is first
// seen: a box built resting on the ground may sit a rounding error inside it.
constexpr float kFirstSightTouch = 1e-3f;

bool IsPushable(NxActor& actor) { return actor.isDynamic() && !actor.readBodyFlag(NX_BF_KINEMATIC); }
bool IsAwake(NxActor& actor) { return actor.isDynamic() && !actor.isSleeping(); }

// Half extents of the shape's world bounding box (m).
NxVec3 WorldReach(NxShape& shape) {
    if (shape.isPlane()) return NxVec3(INFINITY);
    if (NxSphereShape* sphere = shape.isSphere()) return NxVec3(sphere->getRadius());
    const NxMat33 m = shape.getGlobalOrientation();
    const NxVec3 e = shape.isBox()->getDimensions();
    NxVec3 reach;
    for (int k = 0; k < 3; ++k)
        reach[k] = std::fabs(m(k, 0)) * e.x + std::fabs(m(k, 1)) * e.y + std::fabs(m(k, 2)) * e.z;
    return reach;
}

void TrackNewActors(OutcomeTracking& tracking, NxScene& scene) {
    const int n = static_cast<int>(scene.getNbActors());
    NxActor** actors = scene.getActors();
    const std::size_t firstNew = tracking.shapes.size();
    const int firstActor = tracking.trackedActors;
    if (firstActor == n) return;
    for (int i = firstActor; i < n; ++i) {
        for (NxU32 s = 0; s < actors[i]->getNbShapes(); ++s) {
            NxShape* shape = actors[i]->getShapes()[s];
            if (shape->getFlag(NX_TRIGGER_ENABLE)) continue;  // no contact response, no penetration
            if (!BoundingRadius(*shape)) continue;            // a kind PenetrationDepth does not know
            tracking.shapes.push_back({shape, i, shape->getGlobalPosition(), WorldReach(*shape)});
        }
    }
    tracking.trackedActors = n;
    tracking.awake.resize(n, 1);
    tracking.moved.resize(n, 1);
    tracking.pushable.resize(n, 0);
    for (int i = firstActor; i < n; ++i) tracking.pushable[i] = IsPushable(*actors[i]);

    // The overlaps the new bodies were made with.
    const std::vector<OutcomeTracking::Shape>& shapes = tracking.shapes;
    for (std::size_t i = firstNew; i < shapes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (shapes[i].actor == shapes[j].actor) continue;
            if (!IsPushable(*actors[shapes[i].actor]) && !IsPushable(*actors[shapes[j].actor])) continue;
            if (PenetrationDepth(*shapes[i].shape, *shapes[j].shape).value_or(0.0f) > kFirstSightTouch)
                tracking.firstSightOverlaps.emplace_back(shapes[j].actor, shapes[i].actor);
        }
    }
}

bool IsFirstSightOverlap(const OutcomeTracking& tracking, int a, int b, std::size_t& at) {
    for (at = 0; at < tracking.firstSightOverlaps.size(); ++at)
        if (tracking.firstSightOverlaps[at] == std::make_pair(std::min(a, b), std::max(a, b))) return true;
    return false;
}

// Which actors may have moved in the last step: those awake now or before
// it (a body that fell asleep during the step moved in it). Asleep and
// static bodies keep the pose they had, so only the moved ones' shape
// centres are read again.
void NoteMovedActors(OutcomeTracking& tracking, NxScene& scene) {
    NxActor** actors = scene.getActors();
    for (int i = 0; i < tracking.trackedActors; ++i) {
        const char awake = IsAwake(*actors[i]);
        tracking.moved[i] = awake || tracking.awake[i];
        tracking.awake[i] = awake;
        if (tracking.moved[i]) tracking.pushable[i] = IsPushable(*actors[i]);
    }
    for (OutcomeTracking::Shape& s : tracking.shapes) {
        if (!tracking.moved[s.actor]) continue;
        s.centre = s.shape->getGlobalPosition();
        s.reach = WorldReach(*s.shape);
    }
}

// Every pair of shapes in which at least one actor moved in the last step
// and at least one can be pushed.
template <class Visit>
void ForEachChangedPair(OutcomeTracking& tracking, Visit visit) {
    const std::size_t n = tracking.shapes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const OutcomeTracking::Shape& a = tracking.shapes[i];
        if (!tracking.moved[a.actor]) continue;
        for (std::size_t j = 0; j < n; ++j) {
            const OutcomeTracking::Shape& b = tracking.shapes[j];
            if (b.actor == a.actor) continue;
            if (tracking.moved[b.actor] && j < i) continue;  // visited from b's side
            if (!tracking.pushable[a.actor] && !tracking.pushable[b.actor]) continue;
            // Bounding boxes apart along an axis: the shapes are apart (infinite reach never is).
            const NxVec3 gap = b.centre - a.centre;
            if (std::fabs(gap.x) > a.reach.x + b.reach.x || std::fabs(gap.y) > a.reach.y + b.reach.y ||
                std::fabs(gap.z) > a.reach.z + b.reach.z) {
                visit(a, b, -1.0f);  // apart; the depth's size does not matter
                continue;
            }
            visit(a, b, PenetrationDepth(*a.shape, *b.shape).value_or(0.0f));
        }
    }
}

bool IsFinite(NxActor& actor) {
    return actor.getGlobalPose().isFinite() && actor.getLinearVelocity().isFinite() &&
           actor.getAngularVelocity().isFinite();
}

void UpdateDominoes(MachineOutcome& outcome, NxScene& scene) {
    NxActor** actors = scene.getActors();
    for (int d = 0; d < Machine::kDominoCount; ++d) {
        if (!outcome.tracking.moved[Machine::kFirstDomino + d]) continue;
        NxActor& domino = *actors[Machine::kFirstDomino + d];
        const bool down = HasToppled(domino.getGlobalOrientation(), outcome.tracking.dominoHalfExtents[d]);
        if (down && outcome.fellAt[d] < 0) outcome.fellAt[d] = outcome.frame;
        if (!down) outcome.fellAt[d] = -1;
    }
    outcome.fallen = 0;
    outcome.lastFallFrame = -1;
    outcome.firstStanding = -1;
    for (int d = 0; d < Machine::kDominoCount; ++d) {
        if (outcome.fellAt[d] < 0) {
            if (outcome.firstStanding < 0) outcome.firstStanding = d;
            continue;
        }
        ++outcome.fallen;
        outcome.lastFallFrame = std::max(outcome.lastFallFrame, outcome.fellAt[d]);
    }
    outcome.reachedRowCEnd = outcome.fellAt[Machine::kDominoCount - 1] >= 0;
}

}  // namespace

bool HasToppled(const NxMat33& rotation, const NxVec3& halfExtents) {
    const NxVec3 down = rotation.multiplyByTranspose(NxVec3(0, -1, 0));  // in the box's frame
    if (down.y >= 0) return true;                                        // upside down or on its side
    const float height = halfExtents.y;
    return std::fabs(down.x) * height > halfExtents.x * -down.y || std::fabs(down.z) * height > halfExtents.z * -down.y;
}

std::string DominoName(int chainIndex) {
    const int index = Machine::kFirstDomino + chainIndex;
    if (index == Machine::kCorner1) return "corner 1";
    if (index == Machine::kCorner2) return "corner 2";
    if (index >= Machine::kRowC) return "C" + std::to_string(index - Machine::kRowC + 1);
    if (index >= Machine::kRowB) return "B" + std::to_string(index - Machine::kRowB + 1);
    return "A" + std::to_string(index - Machine::kRowA + 1);
}

MachineOutcome StartMachineOutcome(NxScene& scene) {
    ASSERTION(scene.getNbActors() == NxU32(Machine::kActorCount));
    MachineOutcome outcome;
    std::fill(std::begin(outcome.fellAt), std::end(outcome.fellAt), -1);
    NxActor** actors = scene.getActors();
    for (int d = 0; d < Machine::kDominoCount; ++d) {
        NxBoxShape* box = actors[Machine::kFirstDomino + d]->getShapes()[0]->isBox();
        ASSERTION(box != nullptr);
        outcome.tracking.dominoHalfExtents.push_back(box ? box->getDimensions() : NxVec3(0));
    }
    TrackNewActors(outcome.tracking, scene);
    UpdateMachineOutcome(outcome, scene, 0);
    return outcome;
}

bool UpdateMachineOutcome(MachineOutcome& outcome, NxScene& scene, int frame) {
    if (outcome.nonFiniteFrame >= 0) return false;
    outcome.frame = frame;
    OutcomeTracking& tracking = outcome.tracking;
    TrackNewActors(tracking, scene);

    NxActor** actors = scene.getActors();
    NoteMovedActors(tracking, scene);
    for (int i = 0; i < tracking.trackedActors; ++i) {
        if (!tracking.moved[i] || IsFinite(*actors[i])) continue;
        outcome.nonFiniteFrame = frame;
        outcome.nonFiniteActor = i;
        return false;
    }

    UpdateDominoes(outcome, scene);

    ForEachChangedPair(tracking, [&](const OutcomeTracking::Shape& a, const OutcomeTracking::Shape& b, float depth) {
        std::size_t at;
        if (!tracking.firstSightOverlaps.empty() && IsFirstSightOverlap(tracking, a.actor, b.actor, at)) {
            if (depth <= 0) tracking.firstSightOverlaps.erase(tracking.firstSightOverlaps.begin() + at);
            return;
        }
        if (depth <= outcome.maxPenetration) return;
        outcome.maxPenetration = depth;
        outcome.maxPenetrationFrame = frame;
        outcome.maxPenetrationActors[0] = std::min(a.actor, b.actor);
        outcome.maxPenetrationActors[1] = std::max(a.actor, b.actor);
    });
    return true;
}

void FinishMachineOutcome(MachineOutcome& outcome, NxScene& scene) {
    NxActor** actors = scene.getActors();
    outcome.ball = actors[Machine::kBall]->getGlobalPosition();
    outcome.thrown.clear();
    for (NxU32 i = Machine::kActorCount; i < scene.getNbActors(); ++i)
        outcome.thrown.push_back(actors[i]->getGlobalPosition());
}
