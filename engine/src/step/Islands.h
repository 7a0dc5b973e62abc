// The islands of bodies that sleep and wake together: free bodies whose
// broad-phase boxes overlap, or that an enabled joint or a fast body's swept
// contact links, and the bodies linked to those; static and kinematic
// objects join nothing. The same islands as Bullet's island manager finds,
// found more cheaply: Bullet walks the broad phase's pairs, then sorts the
// bodies by island to decide which islands sleep, then walks every manifold
// again for the wakes of kinematic bodies (with 2000 thrown spheres in the
// machine, 8 % of the frame over 9,000 to 23,000 pairs); here one walk over
// the pairs finds both, and the sleep needs no sort (5 %). Islands of
// touching bodies only (manifolds with points) were tried: a sleeping body
// then stays asleep until a body coming at it touches it, rather than from
// when their boxes overlap, and in four sweeps of the machine over throw
// moments 118 to 120 runs of 120 had an overlap of 1 cm or more, against 104
// to 109 with these islands.
//
// An island sleeps when all of its bodies wish to (Bullet's sleep timers:
// none is ACTIVE_TAG or DISABLE_DEACTIVATION); otherwise its sleeping bodies
// wake, their timers at zero. An awake kinematic body with contact response
// wakes the free bodies whose boxes overlap its own and whose pair with it
// the narrow phase tests (not a body jointed to it with collision between
// them off: its joint wakes it when the kinematic body moves). What it
// assumes of Bullet: bullet/BulletContract.h.
#pragma once

#include <vector>

#include "bullet/Convert.h"

class DynamicsWorld;

class Islands {
public:
    // After the narrow phase: each free body's island tag (the world index
    // of its island's root); static and kinematic objects -1.
    void find(DynamicsWorld& world);
    // Whole islands fall asleep or wake together, and the bodies near an
    // awake kinematic body wake.
    void settle(DynamicsWorld& world);

private:
    std::vector<int> parent;                          // union-find over the world's objects, by world index
    std::vector<btCollisionObject*> touchedByMotion;  // free bodies near an awake kinematic body
    std::vector<char> islandAwake;                    // by root: one of the island's bodies is awake
};
