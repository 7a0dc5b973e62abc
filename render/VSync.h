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
