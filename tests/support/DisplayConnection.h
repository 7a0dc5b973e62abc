// A connection to the X display made with retries before the toolkit opens
// its own. An X server that resets when its last client leaves refuses
// connections for a moment meanwhile, and freeglut ends the program at the
// first refusal; a server with a client does not reset.
#pragma once

#include <X11/Xlib.h>

// A connection to $DISPLAY, trying for about `seconds`; null when none could
// be made. The caller owns it (XCloseDisplay).
Display* ConnectToDisplay(int seconds = 10);
