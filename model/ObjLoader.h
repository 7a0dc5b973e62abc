// Reading Wavefront OBJ models into the registry of loaded objects, scaling
// and freeing them. Reports go to standard output in Windows-1252.
#pragma once

#include <string>
#include <vector>

#include "model/ModelRecords.h"

// Every object loaded successfully, in loading order; owned here until
// FreeObjects removes it.
extern std::vector<OBJ*> gObjects;

// Reads the OBJ file `fileName` (directives o, mtllib, usemtl, usemat, v, vn,
// vt and f), reporting each mesh's counts and the last mesh's bounds, and
// appends the object to gObjects. Libraries and textures named in the file
// are looked up beside it and loaded with `mipmaps`; a library named again in
// the same file is not read again. Null, with nothing
// registered but the materials and textures already loaded, when the file
// cannot be opened or read or names an unknown material.
OBJ* LoadOBJ(std::string fileName, bool mipmaps);

// Multiplies every vertex position of the object by `factor`.
void ScaleObject(OBJ* object, float factor);

// Deletes the object's meshes and the object; null is ignored. Touches neither
// gObjects nor display lists.
void FreeObject(OBJ* object);

// Removes `object` from gObjects (if there) and frees it; with null, frees every
// object of gObjects and empties it.
void FreeObjects(OBJ* object);

// The path up to and including its last '/'; empty without one.
std::string DirectoryOf(const std::string& path);
