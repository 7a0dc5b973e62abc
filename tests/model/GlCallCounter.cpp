#include "GlCallCounter.h"

#include <GL/gl.h>
#include <dlfcn.h>

int gBindTextureCalls = 0;

extern "C" void glBindTexture(GLenum target, GLuint texture) {
    using BindTexture = void (*)(GLenum, GLuint);
    static const auto real = reinterpret_cast<BindTexture>(dlsym(RTLD_NEXT, "glBindTexture"));
    ++gBindTextureCalls;
    real(target, texture);
}
