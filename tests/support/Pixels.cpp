/*
 * Reads the current context's pixels: single pixels in GL's bottom-up coordinates, and whole
 * frames turned into top-down rows, with colour matching within a per-channel tolerance.
 * Frame::Read takes its size from the viewport but reads from the window's lower-left corner.
 */
#include "support/Pixels.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

std::ostream& operator<<(std::ostream& out, const Rgb& pixel) {
    return out << '(' << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ')';
}

bool Near(const Rgb& p, const NxVec3& c, int tolerance) {
    // Each float channel is rounded to 0..255: 0.5 gives int(128.0) = 128, so pixel values 126 to
    // 130 match at tolerance 2.
    auto close = [&](std::uint8_t v, float f) { return std::abs(int(v) - int(f * 255.0f + 0.5f)) <= tolerance; };
    return close(p.r, c.x) && close(p.g, c.y) && close(p.b, c.z);
}

Rgb ReadPixel(int x, int y) {
    Rgb pixel{};
    // Rows of three-byte pixels are packed without padding, matching the layout of Rgb.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

Frame Frame::Read() {
    Frame f;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    f.frameWidth = viewport[2];
    f.frameHeight = viewport[3];
    std::vector<Rgb> bottomUp(static_cast<size_t>(f.frameWidth) * f.frameHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.frameWidth, f.frameHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    f.pixels.resize(bottomUp.size());
    // GL returns the bottom row first; row y from the top is row height−1−y from the bottom, so in
    // a 4-row frame top row 0 comes from row 3.
    for (int y = 0; y < f.frameHeight; ++y)
        for (int x = 0; x < f.frameWidth; ++x)
            f.pixels[static_cast<size_t>(y) * f.frameWidth + x] =
                bottomUp[static_cast<size_t>(f.frameHeight - 1 - y) * f.frameWidth + x];
    return f;
}

Rgb Frame::at(int x, int yFromTop) const { return pixels[static_cast<size_t>(yFromTop) * frameWidth + x]; }

int Frame::Count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& match) const {
    int n = 0;
    // The bounds are clipped to the frame, so a rectangle reaching outside it, or one that is
    // empty, counts only the pixels that exist.
    for (int y = std::max(0, y0); y < std::min(frameHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frameWidth, x1); ++x)
            if (match(at(x, y))) ++n;
    return n;
}

int Frame::CountNear(const NxVec3& color, int tolerance) const {
    return Count(0, 0, frameWidth, frameHeight, [&](const Rgb& p) { return Near(p, color, tolerance); });
}
