// Files written whole or not at all: the text goes to a temporary file in
// the same folder, which takes the final name only once it is complete.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:
    // "-" means standard output, written as it comes.
    explicit OutputFile(std::string path);
    ~OutputFile();  // an uncommitted file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; false with `error` set when it cannot.
    bool Open(std::string& error);
    std::FILE* Stream() const { return stream_; }
    // Flushes, closes and renames; false with `error` set on a failure.
    bool Commit(std::string& error);

private:
    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

// Creates an empty file beside `path` under a fresh name (returned in
// `temporary`), readable as a new file made under the process's umask would
// be, and returns its descriptor; -1 with errno set on a failure.
int CreateTemporaryBeside(const std::string& path, std::string& temporary);

// Whether `path` could be created: its folder exists ("-" always can).
bool FolderExists(const std::string& path);
