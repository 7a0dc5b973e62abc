// The texture registry: every JPEG texture loaded by JpegTexture.h, once per
// path. Records are owned by gTextures until PrintAndFreeLibrary (Materials.h);
// their OpenGL textures are never deleted.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One loaded texture.
struct TEX {
    std::string name;                         // registered path, or a cube map's first face file
    int components = 0;                       // bytes per pixel of the decoded image: 1 grey, 3 RGB
    int width = 0;                            // pixels
    int height = 0;                           // pixels
    unsigned int id = 0;                      // OpenGL texture name
    std::unique_ptr<unsigned char[]> pixels;  // rows of width * components bytes, no padding;
                                              // released once uploaded
};

// Textures in loading order.
extern std::vector<TEX*> gTextures;

// Index of the first texture registered under exactly `name`, or -1.
int FindTexture(std::string name);
