// Contacts of boxes with boxes: touching points, and the points about to touch.
//
// Bullet's box-box test (btBoxBoxDetector) reports only the points where the
// boxes overlap. An edge meeting a face a fraction of a degree out of line
// touches at one end, and the other end, millimetres away, is no contact
// until it overlaps: for the sub-steps in between the edge pushes the face at
// one corner only and twists the body (a domino's top edge striking the next
// one 0.7 degrees out of line left a single point for 15 frames and turned
// the struck domino 3 degrees). UseSpeculativeBoxContacts adds, beside the
// overlapping points, the points of the two boxes that are less than
// kSpeculativeDistance apart (or as far as they can close within the
// sub-step, when that is more: with their corners' spin, for boxes already
// in touch), with their gap as a positive distance: the
// solver lets such a point close its gap within the sub-step and holds it
// there, so the far end of the edge acts from the moment it arrives, as the
// general convex query's points within the contact threshold do.
#pragma once

#include <btBulletDynamicsCommon.h>

// Registers the box-box test on the dispatcher.
void UseSpeculativeBoxContacts(btCollisionDispatcher& dispatcher);
