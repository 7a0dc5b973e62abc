#include "runner/Interrupts.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kWaitSteps = 100;  // 20 ms each: children get 2 s to end before SIGKILL

struct TemporarySlot {
    volatile sig_atomic_t used;
    char path[PATH_MAX];
};
TemporarySlot gTemporaries[kMaxTemporaries];
volatile pid_t gChildren[kMaxChildren];  // 0: free

bool AnyChildLeft() {
    bool any = false;
    for (volatile pid_t& child : gChildren) {
        if (child <= 0) continue;
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = 0;
        } else {
            any = true;
        }
    }
    return any;
}

void OnInterrupt(int signal) {
    const int savedErrno = errno;
    for (pid_t child : gChildren)
        if (child > 0) kill(child, SIGTERM);
    const timespec step = {0, 20 * 1000 * 1000};
    for (int i = 0; i < kWaitSteps && AnyChildLeft(); ++i) nanosleep(&step, nullptr);
    for (pid_t child : gChildren)
        if (child > 0) kill(child, SIGKILL), waitpid(child, nullptr, 0);
    // After the children: an encoder still running could write a file anew.
    for (TemporarySlot& slot : gTemporaries)
        if (slot.used) unlink(slot.path);
    errno = savedErrno;
    // The handler was reset on entry (SA_RESETHAND) and does not block the signal (SA_NODEFER).
    raise(signal);
}

}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) {
        struct sigaction previous;
        // A signal ignored when the runner started (nohup) stays ignored.
        if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

InterruptsHeld::InterruptsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &before_);
}

InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

bool RegisterTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    InterruptsHeld held;
    for (TemporarySlot& slot : gTemporaries) {
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return true;
    }
    return false;
}

void UnregisterTemporary(const std::string& path) {
    InterruptsHeld held;
    for (TemporarySlot& slot : gTemporaries)
        if (slot.used && path == slot.path) slot.used = 0;
}

bool RegisterChild(pid_t pid) {
    InterruptsHeld held;
    for (volatile pid_t& child : gChildren) {
        if (child != 0) continue;
        child = pid;
        return true;
    }
    return false;
}

void UnregisterChild(pid_t pid) {
    InterruptsHeld held;
    for (volatile pid_t& child : gChildren)
        if (child == pid) child = 0;
}

void ForgetInheritedRegistrations() {
    InterruptsHeld held;
    for (TemporarySlot& slot : gTemporaries) slot.used = 0;
    for (volatile pid_t& child : gChildren) child = 0;
}
