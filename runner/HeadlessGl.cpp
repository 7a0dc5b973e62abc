#include "runner/HeadlessGl.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {

std::string EglError(const std::string& what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", eglGetError());
    return what + " failed (EGL error " + code + ")";
}

EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// The configuration that matches the demonstration's window under Xvfb:
// 8 bits of red, green and blue, no alpha, no stencil, no multisampling, and
// the deepest depth buffer (32 bits, as the window's visual has). Colour
// depth and depth precision both change pixels (shading rounds differently,
// shadows and grid lines on the ground win depth ties differently).
EGLConfig WindowLikeConfig(EGLDisplay display) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count < 1) return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    EGLConfig best = nullptr;
    EGLint bestDepth = 0;
    for (EGLConfig c : configs) {
        if (Attribute(display, c, EGL_RED_SIZE) != 8 || Attribute(display, c, EGL_GREEN_SIZE) != 8 ||
            Attribute(display, c, EGL_BLUE_SIZE) != 8 || Attribute(display, c, EGL_ALPHA_SIZE) != 0 ||
            Attribute(display, c, EGL_STENCIL_SIZE) != 0 || Attribute(display, c, EGL_SAMPLES) != 0)
            continue;
        const EGLint depth = Attribute(display, c, EGL_DEPTH_SIZE);
        if (depth > bestDepth) best = c, bestDepth = depth;
    }
    return best;
}

}  // namespace

std::unique_ptr<HeadlessGl> HeadlessGl::Create(int width, int height, std::string& error) {
    // Mesa's software rasteriser, as under Xvfb, unless the caller chose.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (Mesa's libegl-mesa0 provides it)";
        return nullptr;
    }
    std::unique_ptr<HeadlessGl> gl(new HeadlessGl);
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = EglError("opening EGL's surfaceless display");
        return nullptr;
    }
    gl->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglError("choosing desktop OpenGL");
        return nullptr;
    }
    EGLConfig config = WindowLikeConfig(display);
    if (!config) {
        error = "EGL offers no 24-bit RGB configuration with a depth buffer for an off-screen surface";
        return nullptr;
    }
    // A pixel buffer rather than a framebuffer object: the renderer draws
    // into a window-system buffer the same way up as into the window, so
    // that rasterisation ties fall the same way.
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        error = EglError("creating a " + std::to_string(width) + " x " + std::to_string(height) + " pixel buffer");
        return nullptr;
    }
    gl->surface_ = surface;
    // The drawing code is fixed-function: a compatibility profile.
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = EglError("creating an OpenGL context");
        return nullptr;
    }
    gl->context_ = context;
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = EglError("making the context current");
        return nullptr;
    }
    gl->width_ = width;
    gl->height_ = height;
    return gl;
}

HeadlessGl::~HeadlessGl() {
    if (!display_) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    eglTerminate(display_);
}

void HeadlessGl::ReadPixels(std::vector<std::uint8_t>& rgb) const {
    const std::size_t row = static_cast<std::size_t>(width_) * 3;
    bottomUp_.resize(row * static_cast<std::size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottomUp_.data());
    rgb.resize(bottomUp_.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgb.data() + row * y, bottomUp_.data() + row * (height_ - 1 - y), row);
}
