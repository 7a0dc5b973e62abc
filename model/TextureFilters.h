// Changing the filtering of loaded textures.
#pragma once

// Sets GL_TEXTURE_MIN_FILTER and GL_TEXTURE_MAG_FILTER of the OpenGL texture
// `texture`, or of every texture in gTextures when it is -1, to the values
// given (passed to OpenGL unchecked). Leaves GL_TEXTURE_2D disabled and the
// last texture bound to it.
void SetTextureFilters(int texture, int minFilter, int magFilter);
