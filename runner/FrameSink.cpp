#include "runner/FrameSink.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "runner/OutputFile.h"  // CreateTemporaryBeside
#include "runner/Recording.h"   // PngFrameName

extern char** environ;

namespace {

// Starts ffmpeg with `args` (after the program name), reading `input` (-1:
// nothing) as its standard input and with its standard output discarded;
// its messages go to our standard error. -1 with `error` set on a failure.
pid_t SpawnFfmpeg(const std::vector<std::string>& args, int input, std::string& error) {
    std::vector<std::string> all = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = std::string("cannot start ffmpeg (the Debian package ffmpeg): ") + std::strerror(spawned);
        return -1;
    }
    return pid;
}

bool Succeeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file beside `path` under a fresh name, removed on destruction unless kept.
struct Temporary {
    std::string path;
    bool Make(const std::string& beside, std::string& error) {
        const int fd = CreateTemporaryBeside(beside, path);
        if (fd < 0) {
            error = beside + ": cannot create the file: " + std::strerror(errno);
            path.clear();
            return false;
        }
        ::close(fd);
        return true;
    }
    ~Temporary() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

// The file name as ffmpeg must read it: a file, whatever the name looks like.
std::string AsFile(const std::string& path) { return "file:" + path; }

// Raw RGB frames piped into ffmpeg, which writes `output` with `outputArgs`.
class Encoder : public FrameSink {
public:
    ~Encoder() override {
        if (pid_ < 0) return;
        ::close(fd_);
        ::kill(pid_, SIGTERM);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }

    bool Start(const EncoderOptions& options, const std::vector<std::string>& filters,
               const std::vector<std::string>& outputArgs, std::string& error) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
            return false;
        }
        char size[32], rate[32];
        std::snprintf(size, sizeof size, "%dx%d", options.width, options.height);
        std::snprintf(rate, sizeof rate, "%g", options.framesPerSecond);
        std::vector<std::string> args = {"-f",         "rawvideo", "-pix_fmt", "rgb24",  "-s", size,
                                         "-framerate", rate,       "-i",       "pipe:0", "-an"};
        std::string chain;
        if (options.outputWidth > 0)
            chain = "scale=" + std::to_string(options.outputWidth) + ":" + std::to_string(options.outputHeight) +
                    ":flags=area";
        for (const std::string& f : filters) chain += (chain.empty() ? "" : ",") + f;
        if (!chain.empty()) args.insert(args.end(), {"-vf", chain});
        args.insert(args.end(), outputArgs.begin(), outputArgs.end());
        pid_ = SpawnFfmpeg(args, fds[0], error);
        ::close(fds[0]);
        if (pid_ < 0) {
            ::close(fds[1]);
            return false;
        }
        fd_ = fds[1];
        std::signal(SIGPIPE, SIG_IGN);  // a dead encoder shows as a failed write, not a killed runner
        return true;
    }

    bool Write(const std::vector<std::uint8_t>& rgb, int, std::string& error) override {
        std::size_t done = 0;
        while (done < rgb.size()) {
            const ssize_t n = ::write(fd_, rgb.data() + done, rgb.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = "ffmpeg stopped taking frames (its message, if any, is above)";
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Ends the input and waits for ffmpeg to finish the file.
    bool Close(std::string& error) override {
        ::close(fd_);
        const bool ok = Succeeded(pid_);
        pid_ = -1;
        if (!ok) error = "ffmpeg failed to encode the recording (its message, if any, is above)";
        return ok;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

// H.264 in MP4: encoded as the frames come, renamed when complete.
class Mp4File : public FrameSink {
public:
    bool Start(const std::string& path, const EncoderOptions& options, std::string& error) {
        path_ = path;
        if (!file_.Make(path, error)) return false;
        return encoder_.Start(options, {},
                              {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                               "-movflags", "+faststart", "-f", "mp4", AsFile(file_.path)},
                              error);
    }
    bool Write(const std::vector<std::uint8_t>& rgb, int frame, std::string& error) override {
        return encoder_.Write(rgb, frame, error);
    }
    bool Close(std::string& error) override {
        if (!encoder_.Close(error)) return false;
        return Keep(error);
    }

private:
    bool Keep(std::string& error) {
        if (std::rename(file_.path.c_str(), path_.c_str()) != 0) {
            error = path_ + ": " + std::strerror(errno);
            return false;
        }
        file_.path.clear();
        return true;
    }
    std::string path_;
    Temporary file_;
    Encoder encoder_;
};

// An animated GIF with one palette for the whole run, so that a frame
// stores only the rectangle that changed: the frames go losslessly (FFV1)
// into a temporary file as they come; on Close ffmpeg reads it twice, for
// the palette and then for the GIF. Memory stays that of one frame.
class GifFile : public FrameSink {
public:
    bool Start(const std::string& path, const EncoderOptions& options, std::string& error) {
        path_ = path;
        if (!frames_.Make(path, error) || !palette_.Make(path, error) || !file_.Make(path, error)) return false;
        return encoder_.Start(options, {}, {"-c:v", "ffv1", "-f", "matroska", AsFile(frames_.path)}, error);
    }
    bool Write(const std::vector<std::uint8_t>& rgb, int frame, std::string& error) override {
        return encoder_.Write(rgb, frame, error);
    }
    bool Close(std::string& error) override {
        if (!encoder_.Close(error)) return false;
        // No dithering: flat shading stays flat and unchanged pixels stay unchanged.
        const std::vector<std::string> passes[2] = {
            {"-i", AsFile(frames_.path), "-vf", "palettegen=stats_mode=diff", "-f", "image2", "-c:v", "png",
             AsFile(palette_.path)},
            {"-i", AsFile(frames_.path), "-i", AsFile(palette_.path), "-lavfi",
             "paletteuse=dither=none:diff_mode=rectangle", "-loop", "0", "-f", "gif", AsFile(file_.path)},
        };
        for (const std::vector<std::string>& pass : passes) {
            const pid_t pid = SpawnFfmpeg(pass, -1, error);
            if (pid < 0) return false;
            if (!Succeeded(pid)) {
                error = "ffmpeg failed to make " + path_ + " (its message, if any, is above)";
                return false;
            }
        }
        if (std::rename(file_.path.c_str(), path_.c_str()) != 0) {
            error = path_ + ": " + std::strerror(errno);
            return false;
        }
        file_.path.clear();
        return true;
    }

private:
    std::string path_;
    Temporary frames_, palette_, file_;
    Encoder encoder_;
};

class PngSequence : public FrameSink {
public:
    PngSequence(std::string pattern, int width, int height)
        : pattern_(std::move(pattern)), width_(width), height_(height) {}
    bool Write(const std::vector<std::uint8_t>& rgb, int frame, std::string& error) override {
        return WritePng(PngFrameName(pattern_, frame), rgb, width_, height_, error);
    }
    bool Close(std::string&) override { return true; }

private:
    std::string pattern_;
    int width_, height_;
};

}  // namespace

std::unique_ptr<FrameSink> StartEncoder(const std::string& path, const EncoderOptions& options, std::string& error) {
    if (options.gif) {
        auto gif = std::make_unique<GifFile>();
        if (!gif->Start(path, options, error)) return nullptr;
        return gif;
    }
    auto mp4 = std::make_unique<Mp4File>();
    if (!mp4->Start(path, options, error)) return nullptr;
    return mp4;
}

std::unique_ptr<FrameSink> PngFrames(const std::string& pattern, int width, int height) {
    return std::make_unique<PngSequence>(pattern, width, height);
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height,
              std::string& error) {
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        error = path + ": cannot create the file: " + std::strerror(errno);
        if (fd >= 0) ::close(fd), std::remove(temporary.c_str());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot write the file" +
                (written ? std::string(": ") + std::strerror(errno) : std::string(": ") + image.message);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
