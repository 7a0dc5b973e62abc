// The real demonstration program run end to end: a private Xvfb display
// per session, the program started on it, real key and mouse events sent
// with xdotool (XTEST), and screenshots of its window read back with
// ImageMagick's import.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An Xvfb server on a free display number, stopped on destruction.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return displayName; }  // ":N"

private:
    pid_t pid = -1;
    std::string displayName;
};

// A screenshot of a window, top row first.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    struct Pixel {
        int r, g, b;
    };
    Pixel at(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// A program started on a display with its standard error captured.
class DemoProcess {
public:
    DemoProcess(const std::string& program, const std::string& display);
    ~DemoProcess();  // kills the program if it still runs
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    // The exit code once the program has ended, or nothing after `timeout`
    // (also nothing when a signal ended it).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    std::string StandardError() const;  // all of it so far
    std::string StandardOutput() const;

private:
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
    std::string errPath, outPath;
};

// xdotool and import on one display.
class Desktop {
public:
    explicit Desktop(std::string display) : display(std::move(display)) {}

    // The id of the window titled exactly `title`, waiting for it to be
    // mapped; empty after `timeout`.
    std::string FindWindow(const std::string& title, std::chrono::seconds timeout);
    // Runs `xdotool <arguments>` and reports whether it succeeded.
    bool Xdotool(const std::string& arguments);
    // The window's contents.
    Screenshot Grab(const std::string& window);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    bool RequestClose(const std::string& window);

private:
    std::string Run(const std::string& command, int* status = nullptr);
    std::string display;
};
