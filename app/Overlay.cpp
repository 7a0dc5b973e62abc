#include "app/Overlay.h"

#include <vector>

#include "model/GlyphLists.h"
#include "render/GL.h"

namespace {

// One axis along the local +Z: a thin four-sided cone as the shaft, a wider
// one as the head from z = 0.8 to 1, the letter just beyond the tip.
void DrawAxis(const char* letter) {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 0.8f);
    glutSolidCone(0.0325, 0.2, 4, 1);
    glTranslatef(0.0f, 0.0625f, 0.225f);
    DrawText(0, 0, 0, GLUT_BITMAP_HELVETICA_10, letter);
    glPopMatrix();
    glutSolidCone(0.0225, 1.0, 4, 1);
}

}  // namespace

void BeginOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, kOverlayWidth, 0, kOverlayHeight);
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -static_cast<float>(kOverlayHeight), 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EndOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void DrawText(int x, int y, int spacing, void* font, const char* text) {
    if (!*text) return;
    const GLuint glyphs = GlyphLists(font);
    for (const char* c = text; *c; ++c) {
        const auto code = static_cast<unsigned char>(*c);
        glRasterPos2i(x, y);
        DrawGlyph(font, glyphs, code);
        x += glutBitmapWidth(font, code) + spacing;
    }
}

void DrawAxes() {
    glPushMatrix();
    glColor3f(0.0f, 0.0f, 1.0f);
    DrawAxis("Z");
    glColor3f(1.0f, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);  // local Z along world X
    DrawAxis("X");
    glColor3f(0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, -1.0f, 0.0f, 0.0f);  // and now along world Y
    DrawAxis("Y");
    glPopMatrix();
}

void DrawGrid(int n) {
    // The lines' end points, x y z, built for the last n drawn (the frame always draws the same grid).
    static int builtFor = -1;
    static std::vector<float> ends;
    if (n != builtFor) {
        ends.clear();
        const float edge = static_cast<float>(n);
        for (int i = -n; i <= n; ++i) {
            const float at = static_cast<float>(i);
            ends.insert(ends.end(), {at, 0.0f, -edge, at, 0.0f, edge, -edge, 0.0f, at, edge, 0.0f, at});
        }
        builtFor = n;
    }
    glColor3f(0.75f, 0.75f, 0.75f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ends.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
}
