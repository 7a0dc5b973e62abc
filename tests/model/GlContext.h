// One OpenGL context for the whole test program: a small freeglut window,
// opened when the tests start (not when they are only listed). Drawing tests
// render into its back buffer and read pixels back with glReadPixels.
#pragma once

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "DisplayConnection.h"

constexpr int kWindowSize = 64;  // pixels, square

class GlContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Display* held = ConnectToDisplay();
        ASSERT_NE(held, nullptr) << "no X display";
        int argc = 1;
        char name[] = "model_tests";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(kWindowSize, kWindowSize);
        window_ = glutCreateWindow("model tests");
        glutDisplayFunc([] {});
        glutMainLoopEvent();
        XCloseDisplay(held);
    }
    // The window is closed before exit rather than left to the toolkit's own teardown.
    void TearDown() override { glutDestroyWindow(window_); }

private:
    int window_ = 0;
};
