// Contacts of bodies with triangle meshes and hulls.
//
// Seams: a body that touches a triangle near an edge it shares with a
// neighbour that continues the surface flat (or convex) gets a contact
// normal tilted towards the edge, which a flat surface does not have: balls
// are kicked sideways and bodies bump as they roll across.
// SmoothMeshContact takes the face normal instead.
//
// First touch: Bullet's general convex query finds one contact point per
// pair and step, so a flat face landing on a mesh triangle or a hull is held
// by one corner and tips. UseFullManifoldsForFlatFaces has it find a full
// manifold at once for boxes and hulls against triangles and hulls.
#pragma once

#include <btBulletDynamicsCommon.h>

// For a contact between `other` (a convex shape, the first object of the
// pair) and `mesh` (a triangle `index` of part `partId` of a triangle mesh
// with internal-edge information, the second object); nothing for other
// contacts. A sphere's contact then moves under its centre, so that the
// face normal acts through the centre and does not spin the ball.
void SmoothMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* other, const btCollisionObjectWrapper* mesh,
                       int partId, int index);

// Registers, on the dispatcher, the convex query with perturbed re-runs (a
// full manifold on first touch) for box-triangle, hull-triangle, hull-box
// and hull-hull pairs. Spheres and capsules keep the plain query: they touch
// at one point, and re-runs would only add spurious points to a rolling ball.
void UseFullManifoldsForFlatFaces(btCollisionDispatcher& dispatcher);
