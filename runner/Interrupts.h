// An interrupted runner leaves nothing behind: on SIGINT, SIGTERM or SIGHUP
// it ends the child processes registered here (sweep runs, ffmpeg), waits
// for them briefly, removes the temporary files registered here, and then
// ends as the signal would have ended it (the shell sees the signal).
//
// The tables are fixed arrays, so that the handler only reads memory and
// makes system calls that are safe in a signal handler; registering blocks
// the signals for the moment it writes.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// Installs the handlers; called once at start.
void InstallInterruptHandlers();

// Holds the handled signals back for its lifetime, so that a file or a
// process made and then registered is never made but not yet registered when
// the handler runs; a signal that came meanwhile is handled when it ends.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
    // The mask from before, for a process started meanwhile to take.
    const sigset_t& Before() const { return before_; }

private:
    sigset_t before_;
};

// A temporary file to remove should the runner be interrupted; false when
// the table (kMaxTemporaries) is full or the path too long.
constexpr int kMaxTemporaries = 16;
bool RegisterTemporary(const std::string& path);
void UnregisterTemporary(const std::string& path);

// A child process to end should the runner be interrupted; false when the
// table (kMaxChildren) is full.
constexpr int kMaxChildren = 300;
bool RegisterChild(pid_t pid);
void UnregisterChild(pid_t pid);

// In a child just forked: what the parent registered is the parent's to clean
// up, not this process's.
void ForgetInheritedRegistrations();
