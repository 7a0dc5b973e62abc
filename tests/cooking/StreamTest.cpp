// The cooking streams: the write buffer's growth rule, bit-exact round trips
// through memory and files, and misuse reported by assertions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "cooking/Stream.h"
#include "support/AssertionRecorder.h"

namespace {

// ------------------------------------------------------------ growth rule

TEST(MemoryWriteBuffer, StartsEmptyWithoutABlock) {
    // A default-constructed buffer owns no block, so data is null and both sizes are zero until
    // the first store.
    MemoryWriteBuffer buffer;
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.currentSize, 0u);
    EXPECT_EQ(buffer.maxSize, 0u);
}

// Growth traced: maxSize is 0 and the store needs 1 byte, so the block is sized to the need plus
// 4096, giving 4097.
TEST(MemoryWriteBuffer, FirstOneByteStoreAllocatesNeedPlus4096) {
    MemoryWriteBuffer buffer;
    buffer.storeByte(0xAB);
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.maxSize, 4097u);
    EXPECT_EQ(buffer.currentSize, 1u);
    EXPECT_EQ(buffer.data[0], 0xAB);
}

TEST(MemoryWriteBuffer, ExactFitKeepsTheBlockAndOneMoreByteGrowsIt) {
    MemoryWriteBuffer buffer;
    buffer.storeByte(1);
    // Keeping the first pointer lets the test show that the exact-fit store did not reallocate.
    const NxU8* block = buffer.data;
    std::vector<NxU8> fill(4096, 7);
    buffer.storeBuffer(fill.data(), NxU32(fill.size()));  // 1 + 4096 = maxSize exactly
    EXPECT_EQ(buffer.data, block);
    EXPECT_EQ(buffer.maxSize, 4097u);
    EXPECT_EQ(buffer.currentSize, 4097u);

    buffer.storeWord(0x0302);  // needs 4099: grows to 4099 + 4096, keeping the bytes
    EXPECT_EQ(buffer.maxSize, 4099u + 4096u);
    EXPECT_EQ(buffer.currentSize, 4099u);
    EXPECT_EQ(buffer.data[0], 1);
    // Offsets 1 to 4096 hold the fill, so 4096 is its last byte. The word lands at 4097 and 4098
    // low byte first, so 0x0302 appears as 2 then 3.
    EXPECT_EQ(buffer.data[4096], 7);
    EXPECT_EQ(buffer.data[4097], 2);
    EXPECT_EQ(buffer.data[4098], 3);
}

// The dword leaves a 4100-byte block; storing 100000 more needs 100004, so the new size is that
// need plus 4096, not a multiple of the old size.
TEST(MemoryWriteBuffer, LargeStoreGrowsToExactlyItsNeedPlus4096) {
    MemoryWriteBuffer buffer;
    buffer.storeDword(5);
    std::vector<NxU8> big(100000, 9);
    buffer.storeBuffer(big.data(), NxU32(big.size()));
    EXPECT_EQ(buffer.maxSize, 100004u + 4096u);
    EXPECT_EQ(buffer.currentSize, 100004u);
}

TEST(MemoryWriteBuffer, ClearKeepsTheBlockAndReusesItFromOffsetZero) {
    MemoryWriteBuffer buffer;
    buffer.storeDword(0xDEADBEEF);
    buffer.storeDword(0x01020304);
    const NxU8* block = buffer.data;
    const NxU32 allocated = buffer.maxSize;
    // clear resets only currentSize, so the next store writes at offset 0 of the same block
    // without allocating.
    buffer.clear();
    EXPECT_EQ(buffer.currentSize, 0u);
    EXPECT_EQ(buffer.data, block);
    EXPECT_EQ(buffer.maxSize, allocated);

    buffer.storeWord(0xBEEF);
    EXPECT_EQ(buffer.data, block);
    EXPECT_EQ(buffer.currentSize, 2u);
    NxU16 first;
    // memcpy reads the two raw bytes without an unaligned or type-punned access.
    std::memcpy(&first, buffer.data, 2);
    EXPECT_EQ(first, 0xBEEF);
}

// --------------------------------------------------------- round trips

// Bit patterns that a careless conversion would not keep: signed zero,
// subnormals, infinities, NaN with a payload, extremes.
const NxU32 kFloatBits[] = {0x00000000u, 0x80000000u, 0x00000001u, 0x7F800000u, 0xFF800000u,
                            0x7FC12345u, 0x7F7FFFFFu, 0x3F800000u, 0xC0490FDBu};
// The same kinds of pattern as the float table, at double width; comparing raw bits checks NaN
// payloads and signed zero, which == on the values could not.
const uint64_t kDoubleBits[] = {0x0000000000000000ull, 0x8000000000000000ull, 0x0000000000000001ull,
                                0x7FF0000000000000ull, 0x7FF8000000ABCDEFull, 0x400921FB54442D18ull,
                                0xFFEFFFFFFFFFFFFFull};
// Raw bytes passed through storeBuffer and readBuffer; their count is part of kAllBytes.
const NxU8 kBuffer[] = {0, 1, 2, 0x7F, 0x80, 0xFE, 0xFF};

// Stores one value of every kind, in a fixed order.
void StoreAll(NxStream& out) {
    // Each store returns the stream itself, which is what lets the calls chain.
    out.storeByte(0).storeByte(0xFF).storeByte(0x80);
    out.storeWord(0).storeWord(0xFFFF).storeWord(0x1234);
    out.storeDword(0).storeDword(0xFFFFFFFFu).storeDword(0x89ABCDEFu);
    // bit_cast builds each float from its exact bits, so no arithmetic conversion touches the
    // value on the way in.
    for (NxU32 bits : kFloatBits) out.storeFloat(std::bit_cast<NxF32>(bits));
    for (uint64_t bits : kDoubleBits) out.storeDouble(std::bit_cast<NxF64>(bits));
    out.storeBuffer(kBuffer, sizeof kBuffer);
}

// Reads them back and checks every bit.
void ExpectAll(const NxStream& in) {
    // Reads must follow StoreAll's order exactly; any change misaligns every later value.
    EXPECT_EQ(in.readByte(), 0);
    EXPECT_EQ(in.readByte(), 0xFF);
    EXPECT_EQ(in.readByte(), 0x80);
    EXPECT_EQ(in.readWord(), 0);
    EXPECT_EQ(in.readWord(), 0xFFFF);
    EXPECT_EQ(in.readWord(), 0x1234);
    EXPECT_EQ(in.readDword(), 0u);
    EXPECT_EQ(in.readDword(), 0xFFFFFFFFu);
    EXPECT_EQ(in.readDword(), 0x89ABCDEFu);
    // Compared as integers, because a NaN never equals itself and -0.0 equals +0.0 as floats.
    for (NxU32 bits : kFloatBits) EXPECT_EQ(std::bit_cast<NxU32>(in.readFloat()), bits);
    for (uint64_t bits : kDoubleBits) EXPECT_EQ(std::bit_cast<uint64_t>(in.readDouble()), bits);
    // back starts zeroed, so a read that copied nothing shows up as a mismatch against the nonzero
    // bytes.
    NxU8 back[sizeof kBuffer] = {};
    in.readBuffer(back, sizeof back);
    EXPECT_EQ(std::memcmp(back, kBuffer, sizeof kBuffer), 0);
}

// No padding between values: 3 + 6 + 12 + 36 (nine floats) + 56 (seven doubles) + 7 = 120 bytes.
constexpr NxU32 kAllBytes = 3 * 1 + 3 * 2 + 3 * 4 + sizeof kFloatBits + sizeof kDoubleBits + sizeof kBuffer;

TEST(MemoryStreams, EveryValueKindRoundTripsBitForBit) {
    // The recorder collects assertion reports while it lives; an empty list at the end shows that
    // no stream operation complained.
    AssertionRecorder recorder;
    MemoryWriteBuffer out;
    StoreAll(out);
    ASSERT_EQ(out.currentSize, kAllBytes);
    MemoryReadBuffer in(out.data, out.currentSize);
    ExpectAll(in);
    // The cursor must stop exactly at the end, so the reads consumed neither more nor fewer bytes
    // than were stored.
    EXPECT_EQ(in.cursor, out.data + kAllBytes);
    EXPECT_TRUE(recorder.reports().empty());
}

TEST(MemoryStreams, ValuesAreStoredInNativeLittleEndianLayout) {
    // The expected bytes below hold only on a little-endian host, so any other target fails at
    // compile time.
    static_assert(std::endian::native == std::endian::little, "the target processor is little-endian");
    MemoryWriteBuffer out;
    out.storeWord(0x0201).storeDword(0x06050403u).storeFloat(1.0f);  // 1.0f is 0x3F800000
    // Word 0x0201 gives 1, 2; dword 0x06050403 gives 3 to 6; float bits 0x3F800000 low byte first
    // give 00 00 80 3F.
    const NxU8 expected[] = {1, 2, 3, 4, 5, 6, 0x00, 0x00, 0x80, 0x3F};
    ASSERT_EQ(out.currentSize, sizeof expected);
    EXPECT_EQ(std::memcmp(out.data, expected, sizeof expected), 0);
}

// A read that asks for more than remains copies nothing, yields zeros,
// moves the cursor to the end and marks the stream; the bytes sit in a block
// of exactly their size, so a sanitizer build sees any read past it.
TEST(MemoryReadBuffer, ReadsStopAtItsLength) {
    // Each entry pairs a value kind with its width and a check that the failed read returned zero.
    struct Read {
        const char* kind;
        size_t size;
        std::function<bool(const MemoryReadBuffer&)> yieldsZero;
    };
    const Read reads[] = {
        {"word", 2, [](const MemoryReadBuffer& in) { return in.readWord() == 0; }},
        {"dword", 4, [](const MemoryReadBuffer& in) { return in.readDword() == 0; }},
        {"float", 4, [](const MemoryReadBuffer& in) { return in.readFloat() == 0.0f; }},
        {"double", 8, [](const MemoryReadBuffer& in) { return in.readDouble() == 0.0; }},
        {"buffer", 5,
         [](const MemoryReadBuffer& in) {
             NxU8 out[5] = {9, 9, 9, 9, 9};
             in.readBuffer(out, sizeof out);
             return std::all_of(out, out + 5, [](NxU8 b) { return b == 0; });
         }},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.kind);
        // One byte short of the read's width, so every read in the table must fail; for a word,
        // held is 1.
        const size_t held = read.size - 1;
        std::unique_ptr<NxU8[]> bytes(new NxU8[held]);
        // The 0xFF fill makes sure a zero result cannot come from the data itself.
        std::memset(bytes.get(), 0xFF, held);
        MemoryReadBuffer in(bytes.get(), NxU32(held));
        EXPECT_FALSE(in.readFailed());
        EXPECT_TRUE(read.yieldsZero(in));
        EXPECT_TRUE(in.readFailed());
        EXPECT_EQ(in.cursor, in.end);
        // The cursor is already at the end, so even a one-byte read finds nothing and returns 0.
        EXPECT_EQ(in.readByte(), 0);  // and nothing more after that
    }
    // Up to the length every value comes back, and the last one exactly fits.
    MemoryWriteBuffer out;
    // Three bytes stored and read with no slack: the byte read takes the last byte exactly, so
    // readFailed stays false.
    out.storeWord(0x1234).storeByte(0x56);
    MemoryReadBuffer in(out.data, out.currentSize);
    EXPECT_EQ(in.readWord(), 0x1234);
    EXPECT_EQ(in.readByte(), 0x56);
    EXPECT_FALSE(in.readFailed());
    // An empty write buffer has no block: reading it fails without touching memory.
    MemoryWriteBuffer empty;
    // data is null and the length zero; the read must fail on the length check without
    // dereferencing anything.
    MemoryReadBuffer none(empty.data, empty.currentSize);
    EXPECT_EQ(none.readDword(), 0u);
    EXPECT_TRUE(none.readFailed());
}

// Each test gets a temp file path made unique by the process id and test name; TearDown removes it
// after every test.
class UserStreamTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }
    std::string path =
        (std::filesystem::temp_directory_path() / ("stream_test_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .string();
};

TEST_F(UserStreamTest, FileHoldsTheSameBytesAsMemoryAndReadsBackBitForBit) {
    AssertionRecorder recorder;
    {
        // The inner scope ends the writer's lifetime before the file is opened for raw reading.
        UserStream out(path.c_str(), false);
        ASSERT_NE(out.file, nullptr);
        StoreAll(out);
    }
    MemoryWriteBuffer memory;
    StoreAll(memory);
    // One byte larger than expected, so extra trailing bytes in the file would make fileSize
    // exceed kAllBytes.
    std::vector<char> fileBytes(kAllBytes + 1);
    FILE* raw = std::fopen(path.c_str(), "rb");
    ASSERT_NE(raw, nullptr);
    const size_t fileSize = std::fread(fileBytes.data(), 1, fileBytes.size(), raw);
    std::fclose(raw);
    ASSERT_EQ(fileSize, kAllBytes);
    // The file must hold byte for byte what the memory stream holds.
    EXPECT_EQ(std::memcmp(fileBytes.data(), memory.data, kAllBytes), 0);

    UserStream in(path.c_str(), true);
    ASSERT_NE(in.file, nullptr);
    ExpectAll(in);
    EXPECT_TRUE(recorder.reports().empty());
}

// ------------------------------------------------------------------ misuse

TEST(StreamMisuse, ReadsOnAWriteBufferFailAssertionZeroAndReturnZero) {
    // A write buffer gives no reads: each of the six reads reports the expression "0", the value
    // reads return zero and readBuffer leaves its destination as it was.
    AssertionRecorder recorder;
    MemoryWriteBuffer buffer;
    buffer.storeDword(0xFFFFFFFFu);
    NxU8 untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(buffer.readByte(), 0);
    EXPECT_EQ(buffer.readWord(), 0);
    EXPECT_EQ(buffer.readDword(), 0u);
    EXPECT_EQ(buffer.readFloat(), 0.0f);
    EXPECT_EQ(buffer.readDouble(), 0.0);
    buffer.readBuffer(untouched, sizeof untouched);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(recorder.expressions(), std::vector<std::string>(6, "0"));
    for (const auto& report : recorder.reports()) {
        // Every report must point into Stream.cpp with a positive line number.
        EXPECT_TRUE(report.file.ends_with("Stream.cpp")) << report.file;
        EXPECT_GT(report.line, 0);
    }
}

TEST(StreamMisuse, StoresOnAReadBufferFailAssertionZeroAndWriteNothing) {
    // The mirror case: six stores on a read buffer each report "0" and still return the stream for
    // chaining.
    AssertionRecorder recorder;
    NxU8 bytes[16] = {};
    MemoryReadBuffer buffer(bytes, sizeof bytes);
    const NxU8 source[4] = {1, 2, 3, 4};
    EXPECT_EQ(&buffer.storeByte(1), &buffer);
    EXPECT_EQ(&buffer.storeWord(1), &buffer);
    EXPECT_EQ(&buffer.storeDword(1), &buffer);
    EXPECT_EQ(&buffer.storeFloat(1), &buffer);
    EXPECT_EQ(&buffer.storeDouble(1), &buffer);
    EXPECT_EQ(&buffer.storeBuffer(source, sizeof source), &buffer);
    EXPECT_EQ(recorder.expressions(), std::vector<std::string>(6, "0"));
    // An unmoved cursor and bytes still zero show that no store wrote anything.
    EXPECT_EQ(buffer.cursor, bytes);
    for (NxU8 b : bytes) EXPECT_EQ(b, 0);
}

TEST_F(UserStreamTest, ShortReadsFailTheirAssertionsAndReturnZero) {
    {
        UserStream out(path.c_str(), false);
        out.storeByte(0x5A);
    }
    AssertionRecorder recorder;
    UserStream in(path.c_str(), true);
    // The expected list is four "r" reports from the value reads followed by one "w" from
    // readBuffer.
    EXPECT_EQ(in.readWord(), 0);  // only one byte in the file
    EXPECT_EQ(in.readDword(), 0u);
    EXPECT_EQ(in.readFloat(), 0.0f);
    EXPECT_EQ(in.readDouble(), 0.0);
    EXPECT_TRUE(in.readFailed());
    NxU8 buffer[8];
    in.readBuffer(buffer, sizeof buffer);
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"r", "r", "r", "r", "w"}));
}

TEST(UserStreamMisuse, AFileThatCannotBeOpenedReportsEveryTransfer) {
    AssertionRecorder recorder;
    // The path's directory does not exist, so opening fails in both modes and file stays null.
    UserStream in("/nonexistent-directory/cooked.bin", true);
    EXPECT_EQ(in.file, nullptr);
    EXPECT_EQ(in.readByte(), 0);
    UserStream out("/nonexistent-directory/cooked.bin", false);
    EXPECT_EQ(out.file, nullptr);
    out.storeByte(1).storeWord(2).storeDword(3).storeFloat(4).storeDouble(5).storeBuffer("x", 1);
    // Seven reports: one from the read, then one per store, with storeWord giving "ww".
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"r", "w", "ww", "w", "w", "w", "w"}));
}

TEST_F(UserStreamTest, StoresOnAStreamOpenedForReadingFail) {
    { UserStream create(path.c_str(), false); }
    AssertionRecorder recorder;
    UserStream in(path.c_str(), true);
    in.storeWord(7);
    in.storeDword(7);
    // storeWord reports "ww" and storeDword "w", the same expressions as on an unopened file.
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"ww", "w"}));
}

TEST(StreamMisuseDeathTest, DefaultHandlerReportsExpressionFileAndLineAndStops) {
    // With no recorder installed the default handler runs; the regex needs the expression, a path
    // ending in Stream.cpp and a line number, and the process must terminate.
    EXPECT_DEATH(MemoryWriteBuffer().readByte(), "Assertion failed: 0, file .*Stream\\.cpp, line [0-9]+");
}

}  // namespace
