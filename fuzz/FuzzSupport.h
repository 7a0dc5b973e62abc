// What every fuzz target shares: the entry point libFuzzer calls (and the
// replay program calls for ordinary test runs), a private folder for the
// files a reader must open by name, and a quiet standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One input; returns 0. A fault shows as a crash, a sanitizer report, an
// assertion or a timeout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A folder made for this process (in /dev/shm when there is one), removed at
// exit; its path ends with '/'.
const std::string& ScratchFolder();

// Writes `size` bytes to `name` in the scratch folder and returns its path.
std::string WriteScratch(const std::string& name, const void* data, size_t size);
std::string WriteScratch(const std::string& name, const std::string& text);

// Sends standard output to /dev/null for the rest of the process: the
// loaders report every file on it, which would cost more than the reading.
void SilenceStandardOutput();

// Takes the input apart: bytes from the front, zeros once it runs out.
class InputBytes {
public:
    InputBytes(const uint8_t* data, size_t size) : data(data), size(size) {}
    uint8_t Byte() { return offset < size ? data[offset++] : 0; }
    uint32_t Dword() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(Byte()) << (8 * i);
        return value;
    }
    size_t Left() const { return size - offset; }

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
};
