/*
 * Implements the three cooking streams. UserStream moves single elements to and from a file with
 * fread and fwrite. MemoryWriteBuffer appends to a heap block that it grows on demand.
 * MemoryReadBuffer copies from a cursor that it advances through bytes it does not own. A short
 * read sets the stream's failed flag, and the sized reads return 0 rather than a partial value.
 * The misuse methods of each memory buffer only assert.
 */
#include "cooking/Stream.h"

#include <cstring>

#include "base/Assertion.h"

namespace {

// Moves one element of `size` bytes; 1 on success, 0 otherwise (also for a
// file that is not open). An element of 0 bytes moves trivially.
size_t ReadElement(FILE* file, void* element, size_t size) {
    // A null file fails every transfer without reaching the C library, so a stream whose open
    // failed just reports failure.
    if (!file) return 0;
    // Asking for one element of size bytes makes fread return 1 or 0, never a byte count; size 0
    // is counted as success because fread returns 0 for it.
    return size == 0 ? 1 : std::fread(element, size, 1, file);
}

// Mirrors ReadElement for stores.
size_t WriteElement(FILE* file, const void* element, size_t size) {
    if (!file) return 0;
    return size == 0 ? 1 : std::fwrite(element, size, 1, file);
}

template <class T>
T ReadValue(FILE* file, bool& failed) {
    // Starts at zero, though fread may still write part of it before failing.
    T value = 0;
    size_t r = ReadElement(file, &value, sizeof value);
    ASSERTION(r);
    // failed is only ever set, never cleared, so one short read marks the whole stream.
    if (!r) failed = true;
    return r ? value : T(0);  // a partial element is not a value
}

// Copies `size` bytes from `cursor` when that many remain before `end`;
// otherwise zero-fills `out`, moves the cursor to the end and sets `failed`.
void CopyFromCursor(const NxU8*& cursor, const NxU8* end, bool& failed, void* out, size_t size) {
    if (size == 0) return;
    // Compares against the bytes remaining instead of forming cursor + size past end. With 3 bytes
    // left, readDword's 4 leaves the output zeroed, the cursor at end and failed set, and every
    // later non-empty read then fails too.
    if (size > size_t(end - cursor)) {
        std::memset(out, 0, size);
        cursor = end;
        failed = true;
        return;
    }
    std::memcpy(out, cursor, size);
    cursor += size;
}

template <class T>
T CopyFromCursor(const NxU8*& cursor, const NxU8* end, bool& failed) {
    // Left uninitialised because the call below always writes all sizeof value bytes, by copy or
    // by zero-fill.
    T value;
    CopyFromCursor(cursor, end, failed, &value, sizeof value);
    return value;
}

}  // namespace

// ---------------------------------------------------------------- UserStream

UserStream::UserStream(const char* filename, bool load) : file(std::fopen(filename, load ? "rb" : "wb")) {}

UserStream::~UserStream() {
    if (file) std::fclose(file);
}

NxU8 UserStream::readByte() const { return ReadValue<NxU8>(file, failed); }
NxU16 UserStream::readWord() const { return ReadValue<NxU16>(file, failed); }
NxU32 UserStream::readDword() const { return ReadValue<NxU32>(file, failed); }
NxF32 UserStream::readFloat() const { return ReadValue<NxF32>(file, failed); }
NxF64 UserStream::readDouble() const { return ReadValue<NxF64>(file, failed); }

// Unlike the sized reads, a short read leaves whatever fread wrote in buffer; only the flag tells
// the caller.
void UserStream::readBuffer(void* buffer, NxU32 size) const {
    size_t w = ReadElement(file, buffer, size);
    ASSERTION(w);
    if (!w) failed = true;
}

// Stores report a short write only through the assertion; failed and readFailed() track reads
// alone.
NxStream& UserStream::storeByte(NxU8 b) {
    size_t w = WriteElement(file, &b, sizeof b);
    ASSERTION(w);
    return *this;
}

NxStream& UserStream::storeWord(NxU16 w) {
    size_t ww = WriteElement(file, &w, sizeof w);
    ASSERTION(ww);
    return *this;
}

NxStream& UserStream::storeDword(NxU32 d) {
    size_t w = WriteElement(file, &d, sizeof d);
    ASSERTION(w);
    return *this;
}

NxStream& UserStream::storeFloat(NxF32 f) {
    size_t w = WriteElement(file, &f, sizeof f);
    ASSERTION(w);
    return *this;
}

NxStream& UserStream::storeDouble(NxF64 f) {
    size_t w = WriteElement(file, &f, sizeof f);
    ASSERTION(w);
    return *this;
}

NxStream& UserStream::storeBuffer(const void* buffer, NxU32 size) {
    size_t w = WriteElement(file, buffer, size);
    ASSERTION(w);
    return *this;
}

// --------------------------------------------------------- MemoryWriteBuffer

MemoryWriteBuffer::MemoryWriteBuffer() : currentSize(0), maxSize(0), data(nullptr) {}

MemoryWriteBuffer::~MemoryWriteBuffer() {
    // Any MemoryReadBuffer over data must be finished before this runs, since it only borrows the
    // block.
    delete[] data;
    data = nullptr;
}

void MemoryWriteBuffer::clear() { currentSize = 0; }

NxU8 MemoryWriteBuffer::readByte() const {
    ASSERTION(0);
    return 0;
}
NxU16 MemoryWriteBuffer::readWord() const {
    ASSERTION(0);
    return 0;
}
NxU32 MemoryWriteBuffer::readDword() const {
    ASSERTION(0);
    return 0;
}
NxF32 MemoryWriteBuffer::readFloat() const {
    ASSERTION(0);
    return 0.0f;
}
NxF64 MemoryWriteBuffer::readDouble() const {
    ASSERTION(0);
    return 0.0;
}
void MemoryWriteBuffer::readBuffer(void*, NxU32) const { ASSERTION(0); }

// Each typed store passes the value's native bytes to storeBuffer, so growth is handled in one
// place.
NxStream& MemoryWriteBuffer::storeByte(NxU8 b) { return storeBuffer(&b, sizeof b); }
NxStream& MemoryWriteBuffer::storeWord(NxU16 w) { return storeBuffer(&w, sizeof w); }
NxStream& MemoryWriteBuffer::storeDword(NxU32 d) { return storeBuffer(&d, sizeof d); }
NxStream& MemoryWriteBuffer::storeFloat(NxF32 f) { return storeBuffer(&f, sizeof f); }
NxStream& MemoryWriteBuffer::storeDouble(NxF64 f) { return storeBuffer(&f, sizeof f); }

NxStream& MemoryWriteBuffer::storeBuffer(const void* buffer, NxU32 size) {
    // An empty store returns before any allocation, so data stays null while nothing has been
    // written.
    if (size == 0) return *this;
    const NxU32 needed = currentSize + size;
    // With 100 of 100 bytes used, a 4-byte store needs 104, so the block becomes 4200 bytes and
    // the 100 written bytes are copied over.
    if (needed > maxSize) {
        maxSize = needed + 4096;
        NxU8* newData = new NxU8[maxSize];
        ASSERTION(newData != 0);
        if (data) {
            // Only the currentSize written bytes are copied; the rest of the new block stays unset
            // until a store fills it.
            std::memcpy(newData, data, currentSize);
            delete[] data;
        }
        data = newData;
    }
    std::memcpy(data + currentSize, buffer, size);
    currentSize += size;
    return *this;
}

// ---------------------------------------------------------- MemoryReadBuffer

MemoryReadBuffer::MemoryReadBuffer(const NxU8* data, NxU32 size) : cursor(data), end(data + size) {}

// A byte read fails only when no bytes remain, since size 1 exceeds what is left only at end.
NxU8 MemoryReadBuffer::readByte() const { return CopyFromCursor<NxU8>(cursor, end, failed); }
NxU16 MemoryReadBuffer::readWord() const { return CopyFromCursor<NxU16>(cursor, end, failed); }
NxU32 MemoryReadBuffer::readDword() const { return CopyFromCursor<NxU32>(cursor, end, failed); }
NxF32 MemoryReadBuffer::readFloat() const { return CopyFromCursor<NxF32>(cursor, end, failed); }
NxF64 MemoryReadBuffer::readDouble() const { return CopyFromCursor<NxF64>(cursor, end, failed); }

// A size-0 read succeeds and moves nothing, even at end.
void MemoryReadBuffer::readBuffer(void* buffer, NxU32 size) const { CopyFromCursor(cursor, end, failed, buffer, size); }

NxStream& MemoryReadBuffer::storeByte(NxU8) {
    ASSERTION(0);
    return *this;
}
NxStream& MemoryReadBuffer::storeWord(NxU16) {
    ASSERTION(0);
    return *this;
}
NxStream& MemoryReadBuffer::storeDword(NxU32) {
    ASSERTION(0);
    return *this;
}
NxStream& MemoryReadBuffer::storeFloat(NxF32) {
    ASSERTION(0);
    return *this;
}
NxStream& MemoryReadBuffer::storeDouble(NxF64) {
    ASSERTION(0);
    return *this;
}
NxStream& MemoryReadBuffer::storeBuffer(const void*, NxU32) {
    ASSERTION(0);
    return *this;
}
