/*
 * Sets the minification and magnification filters on one texture or on every registered texture.
 */
#include "model/TextureFilters.h"

#include <GL/gl.h>

#include "model/Textures.h"

namespace {
void SetFilters(GLuint texture, int minFilter, int magFilter) {
    // glTexParameteri acts on the bound texture, so the texture is bound first.
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}
}  // namespace

void SetTextureFilters(int texture, int minFilter, int magFilter) {
    glEnable(GL_TEXTURE_2D);
    if (texture != -1) {
        SetFilters(static_cast<GLuint>(texture), minFilter, magFilter);
    } else {
        // With -1, every texture in gTextures is changed.
        for (const TEX* t : gTextures) SetFilters(t->id, minFilter, magFilter);
    }
    glDisable(GL_TEXTURE_2D);
}
