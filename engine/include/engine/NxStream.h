// The engine's byte stream: cooked meshes are written into one and read back
// from one. Values travel in native (little-endian) layout, unswapped.
#pragma once

#include "engine/NxFoundation.h"

class NxStream {
public:
    virtual ~NxStream() {}

    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual NxF32 readFloat() const = 0;
    virtual NxF64 readDouble() const = 0;
    virtual void readBuffer(void* buffer, NxU32 size) const = 0;

    virtual NxStream& storeByte(NxU8 b) = 0;
    virtual NxStream& storeWord(NxU16 w) = 0;
    virtual NxStream& storeDword(NxU32 d) = 0;
    virtual NxStream& storeFloat(NxF32 f) = 0;
    virtual NxStream& storeDouble(NxF64 f) = 0;
    virtual NxStream& storeBuffer(const void* buffer, NxU32 size) = 0;

    // Whether a read has asked for more bytes than the stream could give
    // (such a read yields zeros). The engine tests it after reading a cooked
    // mesh and refuses the mesh when it is set. A stream that cannot tell
    // keeps the default, false.
    virtual bool readFailed() const { return false; }
};
