// The solids every shape and its shadow are drawn from: the sphere of
// radius 1, the cube, the unit cylinder and the ground square. Their vertex
// tables are built once per process in CPU memory and drawn through
// client-side vertex arrays, so nothing here belongs to a GL context: they
// draw the same in any context that is current, including one created after
// another was destroyed.
//
// Each draws in the current colour, with the caller's lighting and matrices,
// and leaves them as found; it enables the vertex and normal arrays for the
// draw and disables them again (their pointers are left at the tables).
#pragma once

// The sphere of radius 1 around the origin that the toolkit's
// glutSolidSphere(1.0, 12, 12) draws, vertex for vertex and strip for strip:
// poles on +-Z, 12 slices and 12 stacks, each stack one triangle strip.
void DrawUnitSphere();
// A solid axis-aligned cube of edge `size` centred on the origin, one quad
// per face with its outward normal.
void DrawCube(float size);
// A solid cylinder of radius 1 around +Z from z = 0 to z = 1, 12 sectors.
void DrawUnitCylinder();
// The square from (-1, 0, -1) to (1, 0, 1), normal +Y.
void DrawGroundQuad();
