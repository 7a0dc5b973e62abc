// One normal per face, for flat shading.
#pragma once

#include "model/ModelRecords.h"

// Replaces the mesh's normals by one unit normal per face, n = (c - b) x (a - b)
// normalised, for its corners a, b, c: counter-clockwise corners give a normal
// towards the viewer. A face with fewer than three corners, or whose first
// three corners name no vertex, gets (0, 0, 0). Faces' normalIndices are left
// alone, so the mesh is to be drawn without per-corner normals.
void ComputeFaceNormals(MESH* mesh);

// ComputeFaceNormals for every mesh of the object, in order.
void ComputeObjectFaceNormals(OBJ* object);
