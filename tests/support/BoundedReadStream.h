// Cooked bytes for tests that feed readers: a write buffer's bytes, and a
// read stream over bytes that, unlike MemoryReadBuffer, knows where they end: past the end it
// yields zero bytes and counts how many were asked for, so a test can feed a
// truncated stream safely and see how much a reader wanted.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "cooking/Stream.h"
#include "engine/NxPhysics.h"

inline std::vector<NxU8> Bytes(const MemoryWriteBuffer& buffer) {
    return std::vector<NxU8>(buffer.data, buffer.data + buffer.currentSize);
}

class BoundedReadStream : public NxStream {
public:
    explicit BoundedReadStream(std::vector<NxU8> b) : bytes(std::move(b)) {}

    NxU8 readByte() const override { return Read<NxU8>(); }
    NxU16 readWord() const override { return Read<NxU16>(); }
    NxU32 readDword() const override { return Read<NxU32>(); }
    NxF32 readFloat() const override { return Read<NxF32>(); }
    NxF64 readDouble() const override { return Read<NxF64>(); }
    void readBuffer(void* buffer, NxU32 size) const override {
        NxU8* out = static_cast<NxU8*>(buffer);
        const size_t available = position < bytes.size() ? std::min<size_t>(size, bytes.size() - position) : 0;
        if (available) std::memcpy(out, bytes.data() + position, available);
        std::memset(out + available, 0, size - available);
        position += size;
    }

    NxStream& storeByte(NxU8) override { return *this; }
    NxStream& storeWord(NxU16) override { return *this; }
    NxStream& storeDword(NxU32) override { return *this; }
    NxStream& storeFloat(NxF32) override { return *this; }
    NxStream& storeDouble(NxF64) override { return *this; }
    NxStream& storeBuffer(const void*, NxU32) override { return *this; }

    size_t bytesAskedFor() const { return position; }

private:
    template <class T>
    T Read() const {
        T value;
        readBuffer(&value, sizeof value);
        return value;
    }
    std::vector<NxU8> bytes;
    mutable size_t position = 0;
};
