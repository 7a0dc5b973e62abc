// Cooked bytes for tests that feed readers: a write buffer's bytes; a read
// stream over bytes that past their end yields zeros and reports readFailed()
// like MemoryReadBuffer, but goes on counting the bytes asked for, so a test
// can see how much a reader wanted; and a write buffer that counts the empty
// transfers handed to it.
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
        if (buffer == nullptr || size == 0) ++emptyReads;
        if (size == 0) return;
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

    bool readFailed() const override { return position > bytes.size(); }

    size_t bytesAskedFor() const { return position; }
    mutable int emptyReads = 0;  // readBuffer calls with a null buffer or no bytes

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

// A MemoryWriteBuffer that counts storeBuffer calls with a null buffer or no bytes.
class StoreLog : public MemoryWriteBuffer {
public:
    NxStream& storeBuffer(const void* buffer, NxU32 size) override {
        if (buffer == nullptr || size == 0) ++emptyStores;
        return MemoryWriteBuffer::storeBuffer(buffer, size);
    }
    int emptyStores = 0;
};
