// A progress bar on standard error for work that takes more than a second:
// done and total, the rate and the time left. Drawn only when asked to and
// standard error is a terminal; never more than ten times a second.
#pragma once

#include <chrono>

class ProgressBar {
public:
    // `unit` names what is counted ("frames", "runs"); `enabled` is the
    // caller's wish, anded with standard error being a terminal.
    ProgressBar(long long total, const char* unit, bool enabled);
    ~ProgressBar() { Finish(); }
    void Update(long long done);
    // Clears the bar's line, if it was ever drawn.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    long long total_;
    const char* unit_;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
};
