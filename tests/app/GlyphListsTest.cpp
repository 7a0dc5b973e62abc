// Overlay text drawn from glyph display lists, which belong to one GL
// context: every context, including one made after another was destroyed,
// draws the same glyphs the toolkit draws.
#include <gtest/gtest.h>

#include <functional>

#include "app/Overlay.h"
#include "model/GlyphLists.h"
#include "render/GL.h"
#include "support/GlTestWindow.h"
#include "support/Pixels.h"

#include <GL/freeglut_ext.h>  // glutMainLoopEvent, after the toolkit header

namespace {

constexpr int kWidth = 400, kHeight = 60;
const char* const kSample = "FPS: 59.94 PAUSADO! 'p' Wg|";

// The text at (10, 30) of a kWidth x kHeight overlay in white, read back.
Frame DrawSample(const std::function<void()>& draw) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kWidth, kHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    draw();
    return Frame::Read();
}

// The toolkit's glyphs against DrawText's, in whatever context is current.
void ExpectToolkitGlyphs() {
    const Frame toolkit = DrawSample([] {
        int x = 10;
        for (const char* c = kSample; *c; ++c) {
            glRasterPos2i(x, 30);
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(*c));
            x += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(*c));
        }
    });
    const Frame lists = DrawSample([] { DrawText(10, 30, 0, GLUT_BITMAP_HELVETICA_12, kSample); });
    int lit = 0, differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            lit += toolkit.at(x, y).r != 0;
            differ += !(toolkit.at(x, y) == lists.at(x, y));
        }
    EXPECT_GT(lit, 150) << "the toolkit drew the sample";
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(glIsList(GlyphLists(GLUT_BITMAP_HELVETICA_12)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlyphLists, EveryContextDrawsTheToolkitsGlyphsFromListsOfItsOwn) {
    UseGlTestWindow(kWidth, kHeight);
    const int testWindow = glutGetWindow();
    ExpectToolkitGlyphs();

    // Windows of their own, each with its own context, one after the other:
    // the second may well get the first one's freed context and list names.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int window = glutCreateWindow("glyphs");
        glutDisplayFunc([] {});
        glutMainLoopEvent();
        glutSetWindow(window);
        ExpectToolkitGlyphs();
        glutDestroyWindow(window);
        glutMainLoopEvent();
    }

    glutSetWindow(testWindow);
    ExpectToolkitGlyphs();
    glEnable(GL_DEPTH_TEST);
}

TEST(GlyphLists, TextDrawnWhileAListIsRecordedIsRecordedWithIt) {
    UseGlTestWindow(kWidth, kHeight);
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    DrawText(10, 30, 0, GLUT_BITMAP_HELVETICA_18, "Recorded");  // a font with no lists yet
    glEndList();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Frame replayed = DrawSample([list] { glCallList(list); });
    const Frame direct = DrawSample([] { DrawText(10, 30, 0, GLUT_BITMAP_HELVETICA_18, "Recorded"); });
    int lit = 0, differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            lit += direct.at(x, y).r != 0;
            differ += !(direct.at(x, y) == replayed.at(x, y));
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(differ, 0);
    glDeleteLists(list, 1);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace
