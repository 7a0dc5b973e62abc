#include "runner/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/Interrupts.h"

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string Failure(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

// `path` and the targets of its symbolic links, the last one's target last
// (which need not exist); just `path` for a loop.
std::vector<std::string> LinkChain(const std::string& path) {
    std::vector<std::string> chain = {path};
    for (int i = 0; i < kMaxLinks; ++i) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(chain.back().c_str(), target, sizeof target - 1);
        if (n < 0) return chain;
        target[n] = '\0';
        chain.push_back(target[0] == '/' ? std::string(target) : FolderOf(chain.back()) + "/" + target);
    }
    return {path};
}

// Whether the name or a link on its way is in /dev or /proc (/dev/stdout,
// /proc/self/fd/1): the system's names for what is already open, where no
// file of ours is made or renamed.
bool SystemName(const std::string& path) {
    for (const std::string& name : LinkChain(path))
        if (name.rfind("/dev/", 0) == 0 || name.rfind("/proc/", 0) == 0) return true;
    return false;
}

}  // namespace

int TemporaryFile::Create(const std::string& stem) {
    Remove();
    std::string name = stem + ".partial-XXXXXX";
    const InterruptsHeld held;  // an interrupt after the file is made finds it registered
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);  // mkstemp makes it private; the result is an ordinary file
    path_ = name;
    RegisterTemporary(path_);
    return fd;
}

bool TemporaryFile::Keep(const std::string& path) {
    if (std::rename(path_.c_str(), path.c_str()) != 0) return false;
    UnregisterTemporary(path_);
    path_.clear();
    return true;
}

void TemporaryFile::Remove() {
    if (path_.empty()) return;
    std::remove(path_.c_str());
    UnregisterTemporary(path_);
    path_.clear();
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(FollowLinks(path_)) {}

OutputFile::~OutputFile() {
    if (stream_ && stream_ != stdout) {
        std::fclose(stream_);
    } else if (fd_ > STDOUT_FILENO) {
        ::close(fd_);
    }
}

bool OutputFile::Open(std::string& error) {
    if (path_ == "-") {
        fd_ = STDOUT_FILENO;
        stream_ = stdout;
        return true;
    }
    struct stat info;
    const bool exists = ::stat(path_.c_str(), &info) == 0;  // the kernel follows the links, /proc's own too
    if (exists && S_ISDIR(info.st_mode)) {
        error = path_ + ": is a folder, not a file";
        return false;
    }
    if ((exists && !S_ISREG(info.st_mode)) || SystemName(path_)) {
        // A FIFO waits here for its reader, as a shell's redirection does. A
        // regular file named through /proc (standard output sent to a file)
        // is added to, as the shell's redirection left it.
        const int append = exists && S_ISREG(info.st_mode) ? O_APPEND : 0;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | append);
        if (fd_ < 0) error = Failure(path_, "cannot open for writing");
        return fd_ >= 0;
    }
    fd_ = temporary_.Create(target_);
    if (fd_ < 0) {
        error = Failure(path_, "cannot create the file");
        return false;
    }
    if (::stat(target_.c_str(), &info) == 0) ::fchmod(fd_, info.st_mode & 07777);  // replaced, keeps its mode
    return true;
}

std::FILE* OutputFile::Stream() {
    if (!stream_ && fd_ >= 0) stream_ = ::fdopen(fd_, "w");
    return stream_;
}

std::string OutputFile::ScratchStem() const {
    if (!WritesThrough()) return target_;
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/machine_runner";
}

bool OutputFile::Commit(std::string& error) {
    if (path_ == "-") {
        if (std::fflush(stdout) == 0) return true;
        error = std::string("standard output: ") + std::strerror(errno);
        return false;
    }
    bool written = true;
    if (stream_) written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const int closed = stream_ ? std::fclose(stream_) : ::close(fd_);
    stream_ = nullptr;
    fd_ = -1;
    if (!written || closed != 0 || (!WritesThrough() && !temporary_.Keep(target_))) {
        error = Failure(path_, "cannot write the file");
        temporary_.Remove();
        return false;
    }
    return true;
}

std::string FollowLinks(const std::string& path) { return LinkChain(path).back(); }

bool FolderExists(const std::string& path) {
    if (path == "-") return true;
    struct stat info;
    return ::stat(FolderOf(FollowLinks(path)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
