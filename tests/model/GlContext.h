// One OpenGL context for the whole test program: a small freeglut window,
// opened when the tests start (not when they are only listed). Drawing tests
// render into its back buffer and read pixels back with glReadPixels.
#pragma once

#include <GL/freeglut.h>
#include <gtest/gtest.h>

constexpr int kWindowSize = 64;  // pixels, square

class GlContextEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    int argc = 1;
    char name[] = "model_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWindowSize, kWindowSize);
    glutCreateWindow("model tests");
    glutDisplayFunc([] {});
    glutMainLoopEvent();
  }
};
