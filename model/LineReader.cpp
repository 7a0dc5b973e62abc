#include "model/LineReader.h"

#include <cstring>

namespace {
constexpr std::size_t kInitialCapacity = 1 << 18;  // bytes; grows for longer lines
}

LineReader::LineReader(std::FILE* file) : file(file), buffer(new char[kInitialCapacity]), capacity(kInitialCapacity) {}

bool LineReader::Next(std::string_view* line) {
    std::size_t searched = begin;
    for (;;) {
        const void* found = std::memchr(buffer.get() + searched, '\n', end - searched);
        if (found != nullptr) {
            const std::size_t newline = static_cast<const char*>(found) - buffer.get();
            *line = std::string_view(buffer.get() + begin, newline - begin);
            begin = newline + 1;
            return true;
        }
        const std::size_t scannedBytes = end - begin;
        if (fileDone || !Refill()) break;
        searched = begin + scannedBytes;  // Refill moved the unread bytes to the front
    }
    if (failed) return false;
    atEnd = true;
    if (begin == end) return false;
    *line = std::string_view(buffer.get() + begin, end - begin);
    begin = end;
    return true;
}

bool LineReader::Refill() {
    const std::size_t unread = end - begin;
    if (begin > 0) std::memmove(buffer.get(), buffer.get() + begin, unread);
    begin = 0;
    end = unread;
    if (end == capacity) {
        std::unique_ptr<char[]> larger(new char[capacity * 2]);
        std::memcpy(larger.get(), buffer.get(), end);
        buffer = std::move(larger);
        capacity *= 2;
    }
    const std::size_t got = std::fread(buffer.get() + end, 1, capacity - end, file);
    end += got;
    if (got == 0) {
        fileDone = true;
        failed = std::ferror(file) != 0;
        return false;
    }
    return true;
}
