// An OpenGL context without any window system: EGL's surfaceless platform
// (Mesa), the desktop compatibility profile the fixed-function drawing code
// needs, and an off-screen pixel buffer of a given size laid out as the
// demonstration's window under Xvfb (24-bit colour, 32-bit depth). Mesa's
// software renderer is asked for, so that the pixels are those the window
// gets under Xvfb, on any machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HeadlessGl {
public:
    // A current context drawing into a width x height buffer; null with
    // `error` set when there is none.
    static std::unique_ptr<HeadlessGl> Create(int width, int height, std::string& error);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // The framebuffer as RGB bytes, top row first (width * height * 3).
    void ReadPixels(std::vector<std::uint8_t>& rgb) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    HeadlessGl() = default;
    void* display_ = nullptr;  // EGLDisplay
    void* surface_ = nullptr;  // EGLSurface
    void* context_ = nullptr;  // EGLContext
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> bottomUp_;  // the read-back rows, bottom first
};
