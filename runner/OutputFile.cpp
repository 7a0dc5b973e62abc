#include "runner/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
    if (path_ == "-" || !stream_) return;
    std::fclose(stream_);
    std::remove(temporary_.c_str());
}

bool OutputFile::Open(std::string& error) {
    if (path_ == "-") {
        stream_ = stdout;
        return true;
    }
    const int fd = CreateTemporaryBeside(path_, temporary_);
    if (fd < 0) {
        error = path_ + ": cannot create the file: " + std::strerror(errno);
        return false;
    }
    stream_ = ::fdopen(fd, "w");
    if (!stream_) {
        error = path_ + ": cannot write the file: " + std::strerror(errno);
        ::close(fd);
        std::remove(temporary_.c_str());
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (path_ == "-") {
        if (std::fflush(stdout) == 0) return true;
        error = std::string("standard output: ") + std::strerror(errno);
        return false;
    }
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const int closeResult = std::fclose(stream_);
    stream_ = nullptr;
    if (!written || closeResult != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = path_ + ": cannot write the file: " + std::strerror(errno);
        std::remove(temporary_.c_str());
        return false;
    }
    return true;
}

int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    // Beside the final file, so that the rename stays within one file system.
    temporary = path + ".partial-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return -1;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);  // mkstemp makes it private; the result is an ordinary file
    return fd;
}

bool FolderExists(const std::string& path) {
    if (path == "-") return true;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
