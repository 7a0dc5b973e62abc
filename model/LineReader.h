// Line-by-line reading of a text file with the results of std::getline on an
// input file stream, through a large buffer instead of a stream per character.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

class LineReader {
public:
    // Reads from `file`, which stays owned by the caller and open while reading.
    explicit LineReader(std::FILE* file);

    // The next line without its '\n'. False, as getline's failure, when no
    // character could be read: at the end of the file or after a read error.
    // The view lives until the next call.
    bool Next(std::string_view* line);

    // The end of the file has been reached (getline's eofbit): after a last line
    // without '\n', or after a read that found nothing.
    bool AtEnd() const { return atEnd; }

    // Reading the file failed (getline's badbit).
    bool Failed() const { return failed; }

private:
    // Moves the unread bytes to the front, grows the buffer when they fill it,
    // and reads more. False when nothing more can be read.
    bool Refill();

    std::FILE* file;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t begin = 0;  // first unread byte
    std::size_t end = 0;    // one past the last byte read
    bool fileDone = false;
    bool atEnd = false;
    bool failed = false;
};
