#include "app/Camera.h"

#include "app/AppGlobals.h"
#include "render/GL.h"

namespace {

constexpr float kZoomPixels = 60.0f;      // a 60-pixel drag doubles (down) or cancels (up) the distance
constexpr float kPixelsPerDegree = 5.0f;  // orbit speed

}  // namespace

void MouseCallback(int button, int state, int x, int y) {
    if (state == GLUT_DOWN) {
        gLastMouseX = x;
        gLastMouseY = y;
    }
    gMouseMode = (button == GLUT_MIDDLE_BUTTON) ? 0 : 1;
}

void MotionCallback(int x, int y) {
    const float dx = static_cast<float>(x - gLastMouseX);
    const float dy = static_cast<float>(y - gLastMouseY);
    if (gMouseMode == 0) {
        gCameraZoom *= 1.0f + dy / kZoomPixels;
    } else {
        gCameraAngleY += dx / kPixelsPerDegree;
        gCameraAngleX += dy / kPixelsPerDegree;
    }
    gLastMouseX = x;
    gLastMouseY = y;
    glutPostRedisplay();
}

void ApplyCamera() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, gCameraZoom);
    glRotatef(gCameraAngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(gCameraAngleY, 0.0f, 1.0f, 0.0f);
}
