// Friction anchors: static friction that holds resting piles without sleep.
//
// A contact point that sticks is kept from sub-step to sub-step with the two
// body-local points where it started to stick, and the friction row pulls
// those two points back together (Bullet's positional friction term, 20 % of
// the gap a sub-step: m_frictionERP). Without it, each sub-step's contact
// points are new, friction only resists velocity, and the solver's small
// errors add up into creep: a tower of 20 boxes with sleeping off walked
// 0.94 m in a minute, a 10-layer pyramid 30 mm.
//
// Bullet keeps a point, rather than replace it with the narrow phase's new
// one near it, when the bodies carry CF_HAS_FRICTION_ANCHOR and the point's
// stored lateral impulses lie inside the friction cone; it then applies the
// positional term to every point flagged BT_CONTACT_FLAG_FRICTION_ANCHOR.
// Left to itself it anchors far too much: a rolling ball's points (rolling
// resistance), a plank created inside its fulcrum (the normals of the first
// overlap, kept), the first of two points the narrow phase finds in one pass.
// This stage decides point by point instead, from the state after the solve:
// only a point of two bodies at rest (each slower than kRestSpeed and
// kRestTurn), slipping slower than kStickSlip, shallow and inside the cone is
// kept. Bullet 3.24 starts each sub-step's friction at zero rather than from
// the stored lateral impulses, so those two fields are free to carry the
// verdict to the narrow phase: zero keeps the point, BT_LARGE_FLOAT has it
// replaced.
#pragma once

#include "bullet/Convert.h"

namespace FrictionAnchors {

// For the contact-added callback: a point the narrow phase has just made or
// replaced is not anchored, and a second point found near it in the same
// pass replaces it.
void MarkNew(btManifoldPoint& point);

// After the narrow phase, before the velocity solve: only points this stage
// kept are pulled back to their anchors (new points' flag comes from the
// bodies, not from this stage).
void ReleaseNew(btDispatcher& dispatcher);

// After the velocity solve and the bounces: the verdict on every point.
void KeepResting(btDispatcher& dispatcher);

}  // namespace FrictionAnchors
