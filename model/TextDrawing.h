// Text with GLUT bitmap fonts.
#pragma once

// Draws every byte of `text` as glutBitmapCharacter would with `font` (a GLUT
// bitmap font handle such as GLUT_BITMAP_HELVETICA_12), from the font's glyph
// lists (see GlyphLists.h), at the current raster position, which it advances.
void DrawBitmapString(void* font, const char* text);

// Draws `text` in the 9-by-15 bitmap font at (x, y) of the viewport, (0, 0)
// lower left and (1, 1) upper right. The text takes the colour current before
// the call (the raster position fixes it). Leaves: the current colour black and
// the model-view matrix selected; both matrices as found.
void DrawText2D(float x, float y, const char* text);
