// Byte streams for mesh cooking: the cooker writes into a MemoryWriteBuffer,
// the engine reads the cooked mesh back through a MemoryReadBuffer over the
// written bytes, and a UserStream does either over a file. Values travel as
// their in-memory representation (little-endian here), never swapped.
#pragma once

#include <cstdio>

#include "engine/NxStream.h"

// A stream over a file, opened for reading (`load` true, "rb") or writing
// ("wb"). A transfer that moves less than its one element, or any transfer
// on a file that could not be opened, fails an assertion ("r" for the sized
// reads, "w" for readBuffer and the stores, "ww" for storeWord); a failed
// read returns 0 and sets readFailed().
class UserStream : public NxStream {
public:
    UserStream(const char* filename, bool load);
    ~UserStream() override;
    UserStream(const UserStream&) = delete;
    UserStream& operator=(const UserStream&) = delete;

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 b) override;
    NxStream& storeWord(NxU16 w) override;
    NxStream& storeDword(NxU32 d) override;
    NxStream& storeFloat(NxF32 f) override;
    NxStream& storeDouble(NxF64 f) override;
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    bool readFailed() const override { return failed; }

    FILE* file;  // owned, closed by the destructor; null when the open failed

private:
    mutable bool failed = false;  // a read moved less than its element
};

// A growable block that stores append to. It grows to exactly what a store
// needs plus 4096 bytes (an exact fit does not grow), never by doubling.
// Reads are a misuse: they fail the assertion "0" and return 0.
class MemoryWriteBuffer : public NxStream {
public:
    MemoryWriteBuffer();
    ~MemoryWriteBuffer() override;
    MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
    MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;

    // Forgets the bytes written; the block is kept for the next stores.
    void clear();

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 b) override;
    NxStream& storeWord(NxU16 w) override;
    NxStream& storeDword(NxU32 d) override;
    NxStream& storeFloat(NxF32 f) override;
    NxStream& storeDouble(NxF64 f) override;
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    NxU32 currentSize;  // bytes written so far; <= maxSize
    NxU32 maxSize;      // bytes allocated; 0 while data is null
    NxU8* data;         // the block, owned; null until the first store
};

// A read cursor over `size` bytes in memory that it does not own (for a
// cooked mesh: a MemoryWriteBuffer's `data` and `currentSize`). No read goes
// past them: a read that asks for more bytes than remain copies none, yields
// zeros (0, or a zero-filled buffer), moves the cursor to the end and sets
// readFailed(), so a reader given damaged or truncated bytes can refuse them.
// Stores are a misuse: they fail the assertion "0".
class MemoryReadBuffer : public NxStream {
public:
    MemoryReadBuffer(const NxU8* data, NxU32 size);

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 b) override;
    NxStream& storeWord(NxU16 w) override;
    NxStream& storeDword(NxU32 d) override;
    NxStream& storeFloat(NxF32 f) override;
    NxStream& storeDouble(NxF64 f) override;
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    bool readFailed() const override { return failed; }

    mutable const NxU8* cursor;  // the next byte to read; reads are const but advance it
    const NxU8* const end;       // one past the last byte that may be read

private:
    mutable bool failed = false;  // a read asked for more than remained
};
