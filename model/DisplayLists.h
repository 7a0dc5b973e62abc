// Drawing loaded models with fixed-function OpenGL, face by face with their
// materials and textures, in immediate mode or through display lists.
//
// MESH::listId holds a mesh's display-list state:
//   -1          no list (at load): drawn in immediate mode
//   -2          lists released: drawn in immediate mode, never prepared again
//   0 .. 999    recorded list of that name: drawing only calls it
//   1000 and up list name + 1000, recording pending: the next draw records it
// A recorded list keeps the materials, textures, render mode and normal
// overlay in force when it was recorded.
#pragma once

#include "model/ModelRecords.h"

// 't' textured, 's' solid (no textures), 'w' wireframe outlines; 't' at start.
extern char gRenderMode;
// Draw every corner's normal as a line of 5 units; false at start.
extern bool gShowNormals;

// Draws the mesh (recording its list when one is pending). `disableColourMaterial`
// turns GL_COLOR_MATERIAL off during the draw; without `perCornerNormals` face i
// takes normals[i] (see FaceNormals.h); `textureOverride` (-1 for none) replaces
// every face's texture. Attributes that a face's index does not name are skipped,
// and corners whose vertex index names no vertex.
// Leaves: lighting state as found; GL_TEXTURE_2D enabled when the mesh has a face,
// and the last face's texture bound.
void DrawMesh(MESH* mesh, bool disableColourMaterial, bool perCornerNormals, int textureOverride);

// DrawMesh(mesh, true, true, -1) for every mesh of the object, in order.
void DrawObject(OBJ* object);

// Marks the meshes of the object, or of every object of gObjects when null,
// for recording at their next draw; an object whose first mesh was released
// is left alone, and so is a mesh already pending.
void PrepareDisplayLists(OBJ* object);

// Deletes the object's recorded lists and marks all its meshes released (-2).
void ReleaseDisplayLists(OBJ* object);

// Sets gRenderMode to 's', 't' or 'w'; any other character is ignored.
void SetRenderMode(char mode);

void SetShowNormals(bool on);
