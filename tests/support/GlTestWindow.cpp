#include "support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "support/DisplayConnection.h"

namespace {

int window = 0;

// Closes the test window before the process exits. Left to the toolkit's
// own exit handler, the context would be torn down after the software
// renderer's compiler has already been destroyed, and crash.
class CloseWindowAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (!window) return;
        glFinish();
        glutDestroyWindow(window);
        glutMainLoopEvent();
        window = 0;
    }
};
const auto* const closeWindowAtEnd = ::testing::AddGlobalTestEnvironment(new CloseWindowAtEnd);

}  // namespace

void OpenGlTestWindow() {
    if (!window) {
        // Held for the process's lifetime, so that the server never resets
        // under the toolkit's connection.
        static Display* const held = ConnectToDisplay();
        (void)held;
        int argc = 1;
        char name[] = "gltest";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(kGlTestWindowWidth, kGlTestWindowHeight);
        window = glutCreateWindow("gltest");
        glutDisplayFunc([] {});
        glutMainLoopEvent();
    }
    glutSetWindow(window);
}

void UseGlTestWindow(int width, int height) {
    OpenGlTestWindow();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    glLineWidth(1);
    glPointSize(1);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
