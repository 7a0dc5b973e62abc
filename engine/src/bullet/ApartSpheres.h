// The narrow phase's call for each pair the broad phase holds, which passes
// over the pairs of two spheres already known to be apart.
//
// Most of the pairs whose enlarged boxes overlap hold no contact: in the
// machine with 2000 thrown spheres, 97 % of 23 000 while they fly and 60 %
// of 6500 once they lie in a pile. Bullet's call reads each one's pair test,
// its manifold and both shapes, scattered in memory, only to find the
// spheres apart. A pair of two spheres whose manifold is empty and whose
// centres are farther apart than the sum of their radii keeps it empty
// (Bullet's sphere test adds a point only within that sum, and an empty
// manifold has nothing to refresh), so its test can be left out: the pair
// keeps that sum once its manifold is found empty (BulletContract.h), and
// the next sub-step compares the centres' distance with it before anything
// else. Same points as without it, bit for bit.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

// Installs the call on the dispatcher (its near callback).
void SkipApartSpheres(btCollisionDispatcher& dispatcher);
