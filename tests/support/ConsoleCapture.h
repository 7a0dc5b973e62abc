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
        file_ = std::tmpfile();
        saved_ = dup(1);
        dup2(fileno(file_), 1);
    }
    ~ConsoleCapture() { Text(); }

    // Everything written since construction; ends the capture.
    std::string Text() {
        if (file_ == nullptr) return text_;
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        std::rewind(file_);
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, got);
        std::fclose(file_);
        file_ = nullptr;
        return text_;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    std::string text_;
};
