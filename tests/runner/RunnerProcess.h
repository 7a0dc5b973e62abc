// The runner program run as a user runs it: arguments in, exit status and
// both output streams out.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;  // -1: ended by a signal
    std::string out, err;
};

// Runs machine_runner with `args` in the folder `workdir` (empty: the
// current one) and waits for it.
ProgramResult RunRunner(const std::vector<std::string>& args, const std::string& workdir = "");

// A fresh empty folder under the system's temporary folder, removed with
// everything in it on destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const;
    void Write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);
