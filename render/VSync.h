// Vertical synchronisation of the current window's buffer swaps, through
// the GLX swap-control extensions (GLX_MESA_swap_control, else
// GLX_EXT_swap_control). Needs a current GLX context. The entry points are
// looked up on first use and kept; a lookup that finds nothing is retried
// on the next call.
#pragma once

// Swap interval 1 (enable) or 0; nothing without a swap-control extension.
void SetVSync(bool enable);
// Whether the swap interval is above 0; true without a swap-control extension.
bool IsVSyncEnabled();
// SetVSync with the negation of IsVSyncEnabled.
void ToggleVSync();

// The window-system calls behind the three operations: the current
// display's GLX extension string (null without a current context) and the
// look-up of an entry point by name (null when absent). GLX's own by
// default; tests put stand-ins here. Setting them forgets the cached entry points.
struct SwapControlPlatform {
    const char* (*extensions)();
    void (*(*lookUp)(const char* name))();
};
void SetSwapControlPlatform(const SwapControlPlatform& platform);
// The GLX calls themselves.
SwapControlPlatform GlxSwapControlPlatform();
