// Captures what the code under test writes to standard output (std::cout and
// printf alike), byte for byte, by pointing file descriptor 1 at a temporary file.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

class ConsoleCapture {
public:
    ConsoleCapture() {
        std::cout.flush();
        std::fflush(stdout);
        file = std::tmpfile();
        saved = dup(1);
        dup2(fileno(file), 1);
    }
    ~ConsoleCapture() { Text(); }

    // Everything written since construction; ends the capture.
    std::string Text() {
        if (file == nullptr) return text;
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        std::rewind(file);
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
        file = nullptr;
        return text;
    }

private:
    std::FILE* file = nullptr;
    int saved = -1;
    std::string text;
};
