// The OpenGL, GLU and GLUT headers the drawers use, in one place.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
