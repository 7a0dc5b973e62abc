// JPEG files as OpenGL textures: two-dimensional textures registered once per
// path in gTextures, and six-file cube maps. Runs on the thread that owns the
// current OpenGL context.
#pragma once

#include <string>

#include "model/Textures.h"

// File-name suffixes of the six cube-map faces, in loading order, and beside
// them the faces' OpenGL targets.
extern const std::string gCubeFaceSuffixes[6];
extern const unsigned int gCubeFaceTargets[6];

// The texture registered under `fileName`, or else the file decoded with its
// rows flipped, uploaded (with a full mipmap chain when `mipmaps`) and
// registered. Prints "CarregaTextura: tentando ler '<name>'" on every call; an
// empty name gives null. A file that cannot be loaded ends the process with
// status 1 after a message and one character read from standard input; one
// that cannot be decoded, or whose image is larger than the driver's largest
// texture (GL_MAX_TEXTURE_SIZE per side) or the decoder's pixel budget, ends
// it as LoadJPEG describes.
// Leaves: the texture bound to GL_TEXTURE_2D, GL_UNPACK_ALIGNMENT at 1.
TEX* CarregaTextura(std::string fileName, bool mipmaps);

// Loads base_posx.jpg, base_negx.jpg, ... base_negz.jpg into one new cube-map
// texture, registered under the first face's file name, and returns its
// record (width and height of the first face); a texture registered under the
// bare base name is returned instead. Null for a null base name, and for one
// longer than 90 characters (face names are kept below 100 bytes), refused
// with a message. A face that cannot be loaded ends the process with status 1;
// faces are limited to GL_MAX_CUBE_MAP_TEXTURE_SIZE per side.
// Leaves: the texture bound to GL_TEXTURE_CUBE_MAP, GL_UNPACK_ALIGNMENT at 1.
TEX* LoadCubeMap(const char* baseName, bool mipmaps);
