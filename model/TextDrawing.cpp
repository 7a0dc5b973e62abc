/*
 * Draws strings from the glyph display lists of GLUT bitmap fonts, and places text at coordinates
 * relative to the viewport.
 */
#include "model/TextDrawing.h"

#include <GL/freeglut.h>

#include "model/GlyphLists.h"

void DrawBitmapString(void* font, const char* text) {
    // Returns before GlyphLists is called, so empty text builds no lists.
    if (*text == '\0') return;
    const GLuint glyphs = GlyphLists(font);
    for (const char* c = text; *c != '\0'; ++c) DrawGlyph(font, glyphs, static_cast<unsigned char>(*c));
}

void DrawText2D(float x, float y, const char* text) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Maps the viewport to the unit square; both matrices are pushed before this and popped after
    // drawing.
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(x, y);
    glColor3f(0, 0, 0);
    DrawBitmapString(GLUT_BITMAP_9_BY_15, text);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
