// Contacts of spheres with boxes and planes by direct geometry.
//
// Bullet's default configuration sends sphere-box pairs through its general
// convex query (GJK, a few thousand instructions a pair) and sphere-plane
// pairs through its general convex-plane test (transforms both ways and a
// support point, about 800). A sphere needs less: for a box, the point of
// the box nearest the centre, or the nearest face's when the centre is
// inside; for a plane, the centre's height above it. The box is the real
// one, with sharp edges, as the box-box test takes it: the general query
// and Bullet's own sphere-box test round its edges by the collision margin
// (4 cm), and a sphere rolling into the end of a wall went 1.7 cm into the
// wall's real edge (4 cm times sqrt 2 - 1) before it was held.
#pragma once

#include <btBulletDynamicsCommon.h>

// Registers both tests, in both orders of the pair, on the dispatcher.
void UseDirectSphereContacts(btCollisionDispatcher& dispatcher);
