#include "model/LineReader.h"

#include <cstring>

namespace {
constexpr std::size_t kInitialCapacity = 1 << 18;  // bytes; grows for longer lines
}

LineReader::LineReader(std::FILE* file)
    : file_(file), buffer_(new char[kInitialCapacity]), capacity_(kInitialCapacity) {}

bool LineReader::Next(std::string_view* line) {
    std::size_t searched = begin_;
    for (;;) {
        const void* found = std::memchr(buffer_.get() + searched, '\n', end_ - searched);
        if (found != nullptr) {
            const std::size_t newline = static_cast<const char*>(found) - buffer_.get();
            *line = std::string_view(buffer_.get() + begin_, newline - begin_);
            begin_ = newline + 1;
            return true;
        }
        const std::size_t scannedBytes = end_ - begin_;
        if (fileDone_ || !Refill()) break;
        searched = begin_ + scannedBytes;  // Refill moved the unread bytes to the front
    }
    if (failed_) return false;
    atEnd_ = true;
    if (begin_ == end_) return false;
    *line = std::string_view(buffer_.get() + begin_, end_ - begin_);
    begin_ = end_;
    return true;
}

bool LineReader::Refill() {
    const std::size_t unread = end_ - begin_;
    if (begin_ > 0) std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
    begin_ = 0;
    end_ = unread;
    if (end_ == capacity_) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    const std::size_t got = std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_);
    end_ += got;
    if (got == 0) {
        fileDone_ = true;
        failed_ = std::ferror(file_) != 0;
        return false;
    }
    return true;
}
