// The clock the benchmarks time their variants with: the CPU time of the
// calling thread, so that variants timed one after the other on a shared
// machine are charged only for their own work.
#pragma once

#include <ctime>

// CPU time of this thread (s).
inline double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
