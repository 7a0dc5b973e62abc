#include "model/GlyphLists.h"

#include <dlfcn.h>

#include <vector>

#include <GL/freeglut.h>
#include <GL/glx.h>

namespace {

struct FontLists {
    const void* context;
    void* font;
    GLuint base;
};
// One entry per context and font ever used (a few per process).
std::vector<FontLists> fontLists;

constexpr GLsizei kCodes = 256;

// The current context's handle: GLX's, or EGL's when the context was made
// through EGL. EGL is looked up in the process rather than linked: a
// program that never loaded it cannot have an EGL context current.
const void* CurrentContext() {
    if (const GLXContext glx = glXGetCurrentContext()) return glx;
    using GetCurrentContext = void* (*)();
    static const auto eglGetCurrent = reinterpret_cast<GetCurrentContext>(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"));
    return eglGetCurrent ? eglGetCurrent() : nullptr;
}

GLuint CompileGlyphs(void* font) {
    GLint recording = 0;
    glGetIntegerv(GL_LIST_INDEX, &recording);
    if (recording != 0) return 0;  // no list can be compiled while another is recorded
    const GLuint base = glGenLists(kCodes);
    if (base == 0) return 0;
    for (GLsizei c = 0; c < kCodes; ++c) {
        // The toolkit sets its own pixel-unpacking state around the glBitmap
        // it issues; only the glBitmap (with its unpacked image) is recorded.
        glNewList(base + c, GL_COMPILE);
        glutBitmapCharacter(font, c);
        glEndList();
    }
    return base;
}

}  // namespace

unsigned GlyphLists(void* font) {
    const void* context = CurrentContext();
    for (FontLists& entry : fontLists) {
        if (entry.context != context || entry.font != font) continue;
        if (glIsList(entry.base)) return entry.base;
        entry.base = CompileGlyphs(font);  // same handle, new context
        return entry.base;
    }
    const GLuint base = CompileGlyphs(font);
    if (base != 0) fontLists.push_back({context, font, base});
    return base;
}

void DrawGlyph(void* font, unsigned lists, unsigned char code) {
    if (lists != 0) {
        glCallList(lists + code);
    } else {
        glutBitmapCharacter(font, code);
    }
}
