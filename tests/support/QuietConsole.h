// Sends standard output to /dev/null while alive, so that what the code under
// measure prints (the loaders' reports) stays out of a benchmark's table.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietConsole {
public:
    QuietConsole() {
        std::fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietConsole() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};
