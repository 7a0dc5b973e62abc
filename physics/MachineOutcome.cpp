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

// The shape's world geometry into `s`, with the box that bounds it.
void Refresh(OutcomeTracking::Shape& s, const ShapeGeometry& geometry) {
    s.geometry = geometry;
    s.reach = WorldReach(geometry);
}

// The axis (0, 1, 2) along which the centres of the bounded shapes spread widest.
int WidestSpread(const std::vector<OutcomeTracking::Shape>& shapes) {
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const OutcomeTracking::Shape& s : shapes) {
        if (s.geometry.kind == ShapeGeometry::Kind::Plane) continue;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], s.geometry.centre[k]);
            high[k] = std::max(high[k], s.geometry.centre[k]);
        }
    }
    int widest = 0;
    for (int k = 1; k < 3; ++k)
        if (high[k] - low[k] > high[widest] - low[widest]) widest = k;
    return widest;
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
            const std::optional<ShapeGeometry> geometry = ReadShapeGeometry(*shape);
            if (!geometry) continue;  // a kind PenetrationDepth does not know
            tracking.shapes.push_back({shape, i, {}, {}});
            Refresh(tracking.shapes.back(), *geometry);
        }
    }
    if (firstActor == 0) tracking.sweepAxis = WidestSpread(tracking.shapes);
    for (std::size_t i = firstNew; i < tracking.shapes.size(); ++i) {
        const bool plane = tracking.shapes[i].geometry.kind == ShapeGeometry::Kind::Plane;
        (plane ? tracking.planes : tracking.sweepOrder).push_back(static_cast<int>(i));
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
            if (PenetrationDepth(shapes[i].geometry, shapes[j].geometry).value_or(0.0f) > kFirstSightTouch)
                tracking.firstSightOverlaps.emplace_back(shapes[j].actor, shapes[i].actor);
        }
    }
}

bool IsFirstSightOverlap(const OutcomeTracking& tracking, int a, int b) {
    const std::pair<int, int> pair(std::min(a, b), std::max(a, b));
    return std::find(tracking.firstSightOverlaps.begin(), tracking.firstSightOverlaps.end(), pair) !=
           tracking.firstSightOverlaps.end();
}

// Which actors may have moved in the last step: those awake now or before
// it (a body that fell asleep during the step moved in it). Asleep and
// static bodies keep the pose they had, so only the moved ones' shapes
// are read again, once per frame for all the pairs they are in.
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
        if (const std::optional<ShapeGeometry> geometry = ReadShapeGeometry(*s.shape)) Refresh(s, *geometry);
    }
}

bool BoxesOverlap(const OutcomeTracking::Shape& a, const OutcomeTracking::Shape& b) {
    const double* p = a.geometry.centre;
    const double* q = b.geometry.centre;
    return std::fabs(q[0] - p[0]) <= a.reach.x + b.reach.x && std::fabs(q[1] - p[1]) <= a.reach.y + b.reach.y &&
           std::fabs(q[2] - p[2]) <= a.reach.z + b.reach.z;
}

// Whether the pair is to be measured: two actors, at least one of which
// moved in the last step and at least one can be pushed.
bool IsChangedPair(const OutcomeTracking& tracking, const OutcomeTracking::Shape& a, const OutcomeTracking::Shape& b) {
    return a.actor != b.actor && (tracking.moved[a.actor] || tracking.moved[b.actor]) &&
           (tracking.pushable[a.actor] || tracking.pushable[b.actor]);
}

// Every changed pair of shapes whose bounding boxes overlap, with its depth:
// the planes against every shape, the bounded shapes by sweep and prune
// along the sweep axis (the order re-sorted by insertion, nearly sorted as
// it is from the frame before).
template <class Visit>
void ForEachChangedPair(OutcomeTracking& tracking, Visit visit) {
    const std::vector<OutcomeTracking::Shape>& shapes = tracking.shapes;
    for (int p : tracking.planes) {
        for (const OutcomeTracking::Shape& s : shapes) {
            if (&s == &shapes[p] || !IsChangedPair(tracking, shapes[p], s)) continue;
            visit(shapes[p], s, PenetrationDepth(shapes[p].geometry, s.geometry).value_or(0.0f));
        }
    }
    const int axis = tracking.sweepAxis;
    auto low = [&](int i) { return shapes[i].geometry.centre[axis] - shapes[i].reach[axis]; };
    auto high = [&](int i) { return shapes[i].geometry.centre[axis] + shapes[i].reach[axis]; };
    std::vector<int>& order = tracking.sweepOrder;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const int shape = order[i];
        const double begins = low(shape);
        std::size_t j = i;
        for (; j > 0 && low(order[j - 1]) > begins; --j) order[j] = order[j - 1];
        order[j] = shape;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const OutcomeTracking::Shape& a = shapes[order[i]];
        const double ends = high(order[i]);
        for (std::size_t j = i + 1; j < order.size() && low(order[j]) <= ends; ++j) {
            const OutcomeTracking::Shape& b = shapes[order[j]];
            if (!IsChangedPair(tracking, a, b) || !BoxesOverlap(a, b)) continue;
            visit(a, b, PenetrationDepth(a.geometry, b.geometry).value_or(0.0f));
        }
    }
}

// Sets free the pairs made overlapping that have since been apart: their
// overlaps count from then on.
void PartFirstSightOverlaps(OutcomeTracking& tracking) {
    auto apart = [&](const std::pair<int, int>& actors) {
        if (!tracking.moved[actors.first] && !tracking.moved[actors.second]) return false;
        for (const OutcomeTracking::Shape& a : tracking.shapes) {
            if (a.actor != actors.first) continue;
            for (const OutcomeTracking::Shape& b : tracking.shapes)
                if (b.actor == actors.second && PenetrationDepth(a.geometry, b.geometry).value_or(0.0f) <= 0)
                    return true;
        }
        return false;
    };
    std::vector<std::pair<int, int>>& pairs = tracking.firstSightOverlaps;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), apart), pairs.end());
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

    PartFirstSightOverlaps(tracking);
    ForEachChangedPair(tracking, [&](const OutcomeTracking::Shape& a, const OutcomeTracking::Shape& b, float depth) {
        if (depth <= outcome.maxPenetration) return;
        if (!tracking.firstSightOverlaps.empty() && IsFirstSightOverlap(tracking, a.actor, b.actor)) return;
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
