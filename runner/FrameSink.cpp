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

#include "runner/Interrupts.h"
#include "runner/OutputFile.h"
#include "runner/Recording.h"  // PngFrameName

extern char** environ;

namespace {

// Starts ffmpeg with `args` (after the program name), reading `input` (-1:
// nothing) as its standard input and writing its standard output to
// `output` (-1: discarded); its messages go to our standard error. The
// process is registered to be ended should the runner be interrupted. -1
// with `error` set on a failure.
pid_t SpawnFfmpeg(const std::vector<std::string>& args, int input, int output, std::string& error) {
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
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const InterruptsHeld held;  // an interrupt after ffmpeg starts finds it registered
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &held.Before());  // ffmpeg takes the signals as we did
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = std::string("cannot start ffmpeg (the Debian package ffmpeg): ") + std::strerror(spawned);
        return -1;
    }
    RegisterChild(pid);
    return pid;
}

bool Succeeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    UnregisterChild(pid);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary file for ffmpeg to write, closed at once: ffmpeg opens it by name.
bool MakeScratch(TemporaryFile& file, const std::string& stem, const std::string& name, std::string& error) {
    const int fd = file.Create(stem);
    if (fd < 0) {
        error = name + ": cannot create a temporary file beside it: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

// The file name as ffmpeg must read it: a file, whatever the name looks like.
std::string AsFile(const std::string& path) { return "file:" + path; }

// Where ffmpeg writes `out`: its temporary file by name, or its standard output.
std::string FfmpegTarget(const OutputFile& out) { return out.WritesThrough() ? "pipe:1" : AsFile(out.TemporaryPath()); }
int FfmpegOutput(const OutputFile& out) { return out.WritesThrough() ? out.Descriptor() : -1; }

// Raw RGB frames piped into ffmpeg, which writes with `outputArgs`.
class Encoder : public FrameSink {
public:
    ~Encoder() override {
        if (pid_ < 0) return;
        ::close(fd_);
        ::kill(pid_, SIGTERM);
        Succeeded(pid_);
    }

    bool Start(const EncoderOptions& options, const std::vector<std::string>& outputArgs, int output,
               std::string& error) {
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
        if (options.outputWidth > 0)
            args.insert(args.end(), {"-vf", "scale=" + std::to_string(options.outputWidth) + ":" +
                                                std::to_string(options.outputHeight) + ":flags=area"});
        args.insert(args.end(), outputArgs.begin(), outputArgs.end());
        pid_ = SpawnFfmpeg(args, fds[0], output, error);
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

// H.264 in MP4, encoded as the frames come. Written through, the file is
// fragmented (its index ahead of each fragment), since what it goes to
// cannot be read back and rewritten.
class Mp4File : public FrameSink {
public:
    explicit Mp4File(const std::string& path) : out_(path) {}
    bool Start(const EncoderOptions& options, std::string& error) {
        if (!out_.Open(error)) return false;
        const char* layout = out_.WritesThrough() ? "+frag_keyframe+empty_moov+default_base_moof" : "+faststart";
        return encoder_.Start(options,
                              {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                               "-movflags", layout, "-f", "mp4", FfmpegTarget(out_)},
                              FfmpegOutput(out_), error);
    }
    bool Write(const std::vector<std::uint8_t>& rgb, int frame, std::string& error) override {
        return encoder_.Write(rgb, frame, error);
    }
    bool Close(std::string& error) override { return encoder_.Close(error) && out_.Commit(error); }

private:
    OutputFile out_;
    Encoder encoder_;
};

// An animated GIF with one palette for the whole run, so that a frame
// stores only the rectangle that changed: the frames go losslessly (FFV1)
// into a temporary file as they come; on Close ffmpeg reads it twice, for
// the palette and then for the GIF. Memory stays that of one frame.
class GifFile : public FrameSink {
public:
    explicit GifFile(const std::string& path) : path_(path), out_(path) {}
    bool Start(const EncoderOptions& options, std::string& error) {
        if (!out_.Open(error) || !MakeScratch(frames_, out_.ScratchStem(), path_, error) ||
            !MakeScratch(palette_, out_.ScratchStem(), path_, error))
            return false;
        return encoder_.Start(options, {"-c:v", "ffv1", "-f", "matroska", AsFile(frames_.path())}, -1, error);
    }
    bool Write(const std::vector<std::uint8_t>& rgb, int frame, std::string& error) override {
        return encoder_.Write(rgb, frame, error);
    }
    bool Close(std::string& error) override {
        if (!encoder_.Close(error)) return false;
        // No dithering: flat shading stays flat and unchanged pixels stay unchanged.
        const std::vector<std::string> passes[2] = {
            {"-i", AsFile(frames_.path()), "-vf", "palettegen=stats_mode=diff", "-f", "image2", "-c:v", "png",
             AsFile(palette_.path())},
            {"-i", AsFile(frames_.path()), "-i", AsFile(palette_.path()), "-lavfi",
             "paletteuse=dither=none:diff_mode=rectangle", "-loop", "0", "-f", "gif", FfmpegTarget(out_)},
        };
        for (int pass = 0; pass < 2; ++pass) {
            const pid_t pid = SpawnFfmpeg(passes[pass], -1, pass == 1 ? FfmpegOutput(out_) : -1, error);
            if (pid < 0) return false;
            if (!Succeeded(pid)) {
                error = "ffmpeg failed to make " + path_ + " (its message, if any, is above)";
                return false;
            }
        }
        return out_.Commit(error);
    }

private:
    std::string path_;
    OutputFile out_;
    TemporaryFile frames_, palette_;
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
        auto gif = std::make_unique<GifFile>(path);
        if (!gif->Start(options, error)) return nullptr;
        return gif;
    }
    auto mp4 = std::make_unique<Mp4File>(path);
    if (!mp4->Start(options, error)) return nullptr;
    return mp4;
}

std::unique_ptr<FrameSink> PngFrames(const std::string& pattern, int width, int height) {
    return std::make_unique<PngSequence>(pattern, width, height);
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height,
              std::string& error) {
    OutputFile out(path);
    if (!out.Open(error)) return false;
    std::FILE* file = out.Stream();
    if (!file) {
        error = path + ": cannot write the file: " + std::strerror(errno);
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) == 0) {
        error = path + ": cannot write the file: " + image.message;
        return false;
    }
    return out.Commit(error);
}
