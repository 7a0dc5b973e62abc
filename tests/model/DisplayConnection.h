// A connection to the X display made with retries before freeglut opens its
// own. An X server resets when its last client leaves and refuses connections
// for a moment meanwhile; freeglut ends the program at the first refusal.
// Holding this connection until freeglut is connected keeps the server from
// resetting in between.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

// A connection to $DISPLAY, trying for about `seconds`; null when none could be made.
// Close it with XCloseDisplay once freeglut has opened its window.
inline Display* ConnectToDisplay(int seconds = 10) {
    for (int attempt = 0; attempt < seconds * 10; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}
