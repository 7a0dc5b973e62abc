/*
 * Runs end-to-end tests of a demo program on a private X server. VirtualDisplay forks Xvfb and
 * learns its display number through a pipe. DemoProcess forks the program onto a given display and
 * captures its stdout and stderr in temp files. Desktop drives the display through shell commands
 * and sends one direct Xlib client message. Each child gets a parent-death signal, and the
 * destructors kill and reap what they started.
 */
#include "DemoSession.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new empty file of this user's own, named after `stem`; the caller removes it.
std::string TempPath(const std::string& stem) {
    std::string path = "/tmp/e2e-XXXXXX-" + stem;
    // mkstemps replaces the six X characters and keeps the last stem.size() + 1 characters (the
    // dash plus stem) as a fixed suffix.
    const int fd = mkstemps(path.data(), static_cast<int>(stem.size()) + 1);
    if (fd < 0) throw std::runtime_error("mkstemps failed");
    close(fd);
    return path;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    // Xvfb writes its chosen display number, ended by a newline, to the write end that is passed
    // with -displayfd.
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server left behind if the test is killed
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        // Autorepeat far away: a held key stays one press until released.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ardelay",
               "30000", static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit skips the atexit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    displayName = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

DemoProcess::DemoProcess(const std::string& program, const std::string& display)
    : errPath(TempPath("stderr")), outPath(TempPath("stdout")) {
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // no program left behind if the test is killed
        setenv("DISPLAY", display.c_str(), 1);
        // TempPath already created both files; O_TRUNC only empties them.
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        dup2(out, STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

DemoProcess::~DemoProcess() {
    // ended means Running already reaped the child, so it must not be killed or waited for a
    // second time.
    if (!ended && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::remove(errPath.c_str());
    std::remove(outPath.c_str());
}

bool DemoProcess::Running() {
    if (ended) return false;
    // WNOHANG returns at once; status is meaningful only once waitpid returns the pid, and ended
    // makes sure that happens at most once.
    if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
    return !ended;
}

std::optional<int> DemoProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Gives nullopt both on timeout and when the child ended by a signal rather than by exiting.
    if (!ended || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

std::string DemoProcess::StandardError() const { return ReadFile(errPath); }
std::string DemoProcess::StandardOutput() const { return ReadFile(outPath); }

std::string Desktop::Run(const std::string& command, int* status) {
    const std::string full = "DISPLAY=" + display + " " + command;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed");
    std::string output;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
    return output;
}

std::string Desktop::FindWindow(const std::string& title, std::chrono::seconds timeout) {
    int status = 0;
    // timeout bounds the --sync wait in seconds. The pattern is anchored at both ends, so only an
    // exact title matches.
    std::string id = Run("timeout " + std::to_string(timeout.count()) +
                             " xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null",
                         &status);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    const auto newline = id.find('\n');
    // When several windows match, only the first id is kept.
    if (newline != std::string::npos) id = id.substr(0, newline);
    // A nonzero status, such as no match before the timeout, yields an empty id.
    return status == 0 ? id : std::string();
}

bool Desktop::Xdotool(const std::string& arguments) {
    int status = 0;
    Run("xdotool " + arguments + " 2>&1", &status);
    return status == 0;
}

Screenshot Desktop::Grab(const std::string& window) {
    const std::string ppm = Run("import -window " + window + " -depth 8 ppm:- 2>/dev/null");
    Screenshot shot;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    in.get();  // the one whitespace byte before the pixels
    // Accepts only binary PPM with 8-bit channels; anything else returns an empty Screenshot.
    if (magic != "P6" || maxValue != 255) return Screenshot();
    // Three bytes per pixel, for example 1280 x 1024 gives 3932160 bytes; a shorter read also
    // returns an empty Screenshot.
    shot.rgb.resize(3 * static_cast<std::size_t>(shot.width) * shot.height);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(shot.rgb.size())) return Screenshot();
    return shot;
}

bool Desktop::RequestClose(const std::string& window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // window is the decimal id text that FindWindow returns; stoul throws on anything else.
    event.xclient.window = static_cast<Window>(std::stoul(window));
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW asks the client to close itself, as a
    // window manager would.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(connection);  // flushes the request
    return sent != 0;
}
