/*
 * Defines the texture registry and finds a texture by name with a linear search.
 */
#include "model/Textures.h"

std::vector<TEX*> gTextures;

int FindTexture(std::string name) {
    for (std::size_t i = 0; i < gTextures.size(); ++i) {
        if (gTextures[i]->name == name) return static_cast<int>(i);
    }
    return -1;
}
