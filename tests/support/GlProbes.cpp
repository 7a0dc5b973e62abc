/*
 * Sets up a one-to-one orthographic view, collects the primitives OpenGL feedback mode reports,
 * and snapshots GL state. CaptureFeedback calls LookOrtho itself, so it replaces the current
 * projection and modelview, then runs `draw` in feedback mode and maps each reported window-space
 * vertex back into the world box. GlState::Read only queries state and changes nothing.
 */
#include "support/GlProbes.h"

#include <GL/gl.h>

void LookOrtho(float h, bool fromAbove) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near at -h and far at h, window depth maps linearly to world z, which the inverse in
    // CaptureFeedback relies on.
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
        // With h = 2 and an 800-pixel-wide viewport, window x 600 gives 600/800·4−2 = 1; depth
        // 0.25 gives z = −(0.5−1)·2 = 1.
        return NxVec3(v[0] / w * 2 * h - h, v[1] / ht * 2 * h - h, -(2 * v[2] - 1) * h);
    };
    // Room for 1 048 576 floats; on overflow glRenderMode returns a negative count and the loop
    // below reads nothing.
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Each entry is a token followed by its vertices, three floats each in GL_3D.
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
            // A polygon gives its vertex count first, so a triangle takes 1 + 1 + 9 floats.
            const int count = static_cast<int>(buffer[i++]);
            std::vector<NxVec3> polygon;
            for (int k = 0; k < count; ++k, i += 3) polygon.push_back(world(&buffer[i]));
            fb.polygons.push_back(polygon);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            // A pass-through token carries one float of user data.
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
