// Display lists of the toolkit's bitmap glyphs, so that text is drawn from
// bitmaps the renderer already holds instead of being unpacked and sent
// again by every call. The lists belong to the GL context that was current
// when they were compiled; each context gets its own set on first use.
#pragma once

// The display list of character 0 of `font` (a toolkit bitmap font handle
// such as GLUT_BITMAP_HELVETICA_12) in the current context; the list of
// character c (0..255) is the result + c. Calling it draws the glyph at the
// current raster position and advances the position by the glyph's width,
// exactly as glutBitmapCharacter does. The first call in a context compiles
// the font's 256 lists (codes the font lacks get empty lists). Needs a
// current context; returns 0 when the lists cannot be made (no list names
// left, or a display list is being recorded).
//
// A context is recognised by its handle (GLX or EGL) together with its lists
// still existing, so a context destroyed and a new one created at the same
// address gets fresh lists.
unsigned GlyphLists(void* font);

// Draws character `code` of `font` from `lists` (a GlyphLists result), or
// through the toolkit when `lists` is 0.
void DrawGlyph(void* font, unsigned lists, unsigned char code);
