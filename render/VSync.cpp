#include "render/VSync.h"

#include <GL/glx.h>

#include <cstring>

namespace {

// Entry points behind one interface: set the current drawable's interval,
// read it back. Null until a lookup succeeds.
using SetIntervalFn = void (*)(int interval);
using GetIntervalFn = int (*)();

SetIntervalFn setSwapInterval = nullptr;
GetIntervalFn getSwapInterval = nullptr;

using SwapIntervalMESA = int (*)(unsigned int);
using GetSwapIntervalMESA = int (*)();
using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);

SwapIntervalMESA swapIntervalMesa = nullptr;
GetSwapIntervalMESA getSwapIntervalMesa = nullptr;
SwapIntervalEXT swapIntervalExt = nullptr;

const char* GlxExtensions() {
    Display* display = glXGetCurrentDisplay();
    return display ? glXQueryExtensionsString(display, DefaultScreen(display)) : nullptr;
}

void (*GlxLookUp(const char* name))() { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); }

SwapControlPlatform platform = {GlxExtensions, GlxLookUp};

// Whether the current display's GLX extension string lists `name` as a whole word.
bool HasGlxExtension(const char* name) {
    const char* list = platform.extensions();
    const size_t length = std::strlen(name);
    for (const char* p = list; p && (p = std::strstr(p, name)); p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

template <class Fn>
Fn LookUp(const char* name) {
    return reinterpret_cast<Fn>(platform.lookUp(name));
}

void SetIntervalMesa(int interval) { swapIntervalMesa(static_cast<unsigned int>(interval)); }
int GetIntervalMesa() { return getSwapIntervalMesa(); }
void SetIntervalExt(int interval) { swapIntervalExt(glXGetCurrentDisplay(), glXGetCurrentDrawable(), interval); }
int GetIntervalExt() {
    unsigned int interval = 0;
    glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &interval);
    return static_cast<int>(interval);
}

void LookUpSetter() {
    if (HasGlxExtension("GLX_MESA_swap_control")) {
        swapIntervalMesa = LookUp<SwapIntervalMESA>("glXSwapIntervalMESA");
        if (swapIntervalMesa) setSwapInterval = SetIntervalMesa;
    } else if (HasGlxExtension("GLX_EXT_swap_control")) {
        swapIntervalExt = LookUp<SwapIntervalEXT>("glXSwapIntervalEXT");
        if (swapIntervalExt) setSwapInterval = SetIntervalExt;
    }
}

void LookUpGetter() {
    if (HasGlxExtension("GLX_MESA_swap_control")) {
        getSwapIntervalMesa = LookUp<GetSwapIntervalMESA>("glXGetSwapIntervalMESA");
        if (getSwapIntervalMesa) getSwapInterval = GetIntervalMesa;
    } else if (HasGlxExtension("GLX_EXT_swap_control")) {
        getSwapInterval = GetIntervalExt;  // a core GLX 1.3 query: nothing to look up
    }
}

}  // namespace

void SetVSync(bool enable) {
    if (!setSwapInterval) LookUpSetter();
    if (setSwapInterval) setSwapInterval(enable ? 1 : 0);
}

bool IsVSyncEnabled() {
    if (!getSwapInterval) LookUpGetter();
    return getSwapInterval ? getSwapInterval() > 0 : true;
}

void ToggleVSync() { SetVSync(!IsVSyncEnabled()); }

void SetSwapControlPlatform(const SwapControlPlatform& replacement) {
    platform = replacement;
    setSwapInterval = nullptr;
    getSwapInterval = nullptr;
}

SwapControlPlatform GlxSwapControlPlatform() { return {GlxExtensions, GlxLookUp}; }
