/*
 * Tries XOpenDisplay every 100 ms, seconds × 10 times; zero or negative seconds makes no attempt
 * and returns null.
 */
#include "support/DisplayConnection.h"

#include <chrono>
#include <thread>

Display* ConnectToDisplay(int seconds) {
    for (int attempt = 0; attempt < seconds * 10; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}
