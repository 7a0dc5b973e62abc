#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "render/GL.h"

#include <GL/freeglut_ext.h>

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

// Connects to the display before the toolkit does, retrying for a while, and
// keeps the connection for the process's lifetime. An X server that resets
// when its last client leaves refuses connections for a moment; the toolkit
// would give up at once, but a server with a client does not reset.
void HoldDisplay() {
    static Display* held = nullptr;
    for (int attempt = 0; !held && attempt < 100; ++attempt) {
        held = XOpenDisplay(nullptr);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

void UseGlTestWindow(int width, int height) {
    // One window of the demonstration's size for the whole process; tests
    // draw into a viewport of their own size at its lower-left corner, so
    // no resize has to reach the X server between tests.
    if (!window) {
        HoldDisplay();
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

bool Near(const Rgb& p, const NxVec3& c, int tolerance) {
    auto close = [&](std::uint8_t v, float f) { return std::abs(int(v) - int(f * 255.0f + 0.5f)) <= tolerance; };
    return close(p.r, c.x) && close(p.g, c.y) && close(p.b, c.z);
}

Frame Frame::Read() {
    Frame f;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    f.width_ = viewport[2];
    f.height_ = viewport[3];
    std::vector<Rgb> bottomUp(static_cast<size_t>(f.width_) * f.height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width_, f.height_, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    f.pixels_.resize(bottomUp.size());
    for (int y = 0; y < f.height_; ++y)
        for (int x = 0; x < f.width_; ++x)
            f.pixels_[static_cast<size_t>(y) * f.width_ + x] =
                bottomUp[static_cast<size_t>(f.height_ - 1 - y) * f.width_ + x];
    return f;
}

Rgb Frame::at(int x, int yFromTop) const { return pixels_[static_cast<size_t>(yFromTop) * width_ + x]; }

int Frame::Count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& match) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x)
            if (match(at(x, y))) ++n;
    return n;
}

int Frame::CountNear(const NxVec3& color, int tolerance) const {
    return Count(0, 0, width_, height_, [&](const Rgb& p) { return Near(p, color, tolerance); });
}

void LookOrtho(float h, bool fromAbove) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-h, h, -h, h, -h, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (fromAbove) glRotatef(90.0f, 1.0f, 0.0f, 0.0f);  // world -Y into the screen, -Z up
}

Feedback CaptureFeedback(float h, const std::function<void()>& draw) {
    LookOrtho(h);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float w = static_cast<float>(viewport[2]), ht = static_cast<float>(viewport[3]);
    // Window coordinates back into the world box of LookOrtho(h).
    auto world = [&](const GLfloat* v) {
        return NxVec3(v[0] / w * 2 * h - h, v[1] / ht * 2 * h - h, -(2 * v[2] - 1) * h);
    };
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    Feedback fb;
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            fb.lines.push_back({world(&buffer[i]), world(&buffer[i + 3])});
            i += 6;
        } else if (token == GL_POINT_TOKEN) {
            fb.points.push_back(world(&buffer[i]));
            i += 3;
        } else if (token == GL_POLYGON_TOKEN) {
            const int count = static_cast<int>(buffer[i++]);
            std::vector<NxVec3> polygon;
            for (int k = 0; k < count; ++k, i += 3) polygon.push_back(world(&buffer[i]));
            fb.polygons.push_back(polygon);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            i += 3;  // bitmap, draw-pixel and copy-pixel tokens carry one vertex
        }
    }
    return fb;
}

GlState GlState::Read() {
    GlState s{};
    s.lighting = glIsEnabled(GL_LIGHTING);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    s.normalArray = glIsEnabled(GL_NORMAL_ARRAY);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    return s;
}
