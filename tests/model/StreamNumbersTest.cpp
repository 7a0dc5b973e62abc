// The fast number readers against the library routines they stand in for:
// formatted stream extraction of floats and atoi.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/StreamNumbers.h"

namespace {

struct Extraction {
    std::vector<float> values;  // values of the reads until the first failure, and the failing one's
    std::size_t consumed;       // characters taken
};

// What `stream >> f` gives, read after read, on `text`.
Extraction ByStream(const std::string& text) {
    std::istringstream stream(text);
    Extraction result;
    // Up to eight reads, stopping after the first failed one, so the value the failed read left
    // behind is kept as well. The -7 shows whether that read wrote anything.
    for (int i = 0; i < 8; ++i) {
        float value = -7.0f;
        stream >> value;
        result.values.push_back(value);
        if (stream.fail()) break;
    }
    // The stream is cleared first, since tellg on a failed stream returns -1. A position that is
    // still negative counts as the whole text.
    stream.clear();
    const auto position = stream.tellg();
    result.consumed = position < 0 ? text.size() : static_cast<std::size_t>(position);
    return result;
}

Extraction ByExtractFloat(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    Extraction result;
    for (int i = 0; i < 8; ++i) {
        float value = -7.0f;
        // ExtractFloat advances `p` past what it reads, and the same stopping rule applies.
        const bool ok = ExtractFloat(&p, end, &value);
        result.values.push_back(value);
        if (!ok) break;
    }
    result.consumed = static_cast<std::size_t>(p - text.data());
    return result;
}

void ExpectSameAsStream(const std::string& text) {
    const Extraction expected = ByStream(text);
    const Extraction actual = ByExtractFloat(text);
    // Equal sizes mean both readers fail at the same read.
    ASSERT_EQ(actual.values.size(), expected.values.size()) << '"' << text << '"';
    for (std::size_t i = 0; i < expected.values.size(); ++i) {
        // Bitwise, so that -0 and 0 differ.
        EXPECT_EQ(std::memcmp(&actual.values[i], &expected.values[i], sizeof(float)), 0)
            << '"' << text << "\" read " << i << ": " << actual.values[i] << " vs " << expected.values[i];
    }
    // Both must also stop at the same character. For "1 a 2", both read 1 and then fail at 'a'.
    EXPECT_EQ(actual.consumed, expected.consumed) << '"' << text << '"';
}

TEST(ExtractFloat, MatchesStreamOnEdgeCases) {
    // Covers incomplete exponents, extra points, lone signs, hex and special words, float limits
    // around 3.4028235e38, subnormals down to 1.4e-45, and 16777217 (2^24+1, not a float). It also
    // covers 1.000000059604644775390625, which is exactly 1 + 2^-24, halfway between 1 and the
    // next float, with values just below and above it.
    const char* cases[] = {
        "1 2 3",
        "  -1.5e3\t+2.\v.25",
        "1e",
        "1e+",
        "1e-",
        "1E5",
        "1e5e3",
        "1.5.3",
        ".",
        "-.",
        "+-1",
        "-",
        "+",
        "",
        "   ",
        "0x1p3",
        "inf",
        "nan",
        "INFINITY",
        "1,5",
        "007.500",
        "-0",
        "-0.0e-0",
        "00e5",
        ".e5",
        "5.e",
        "1e50",
        "-1e50",
        "3.4028235e38",
        "3.4028236e38",
        "3.40282357e38",
        "1e-38",
        "1e-45",
        "1.4e-45",
        "7e-46",
        "1e-46",
        "-1e-60",
        "1e-400",
        "16777217",
        "0.1",
        "0.30000001",
        "2.5e+00001",
        "1 a 2",
        "12abc",
        "1\r",
        "\r\n1",
        "1e+5x",
        "9999999999999999999999999999",
        "0.000000000000000000000000000000000000000000001401298464324817",
        "1.00000005960464477539062499999",
        "1.000000059604644775390625",
        "1.000000059604644775390625000000000000000000000000000000000001",
    };
    for (const char* text : cases) ExpectSameAsStream(text);
    // 100000 digits, far beyond float range.
    ExpectSameAsStream(std::string(100000, '7'));
    // A long run of zeros before the digit pushes the value below float range.
    ExpectSameAsStream("0." + std::string(100000, '0') + "1");
    // 1 followed by 40 zeros, times 1e-40, is exactly 1, but its mantissa has more digits than a
    // float holds.
    ExpectSameAsStream("1" + std::string(40, '0') + "e-40");
}

TEST(ExtractFloat, MatchesStreamOnRandomText) {
    std::mt19937 random(12345);
    const std::string alphabet = "0123456789.eE+- \tx";
    for (int n = 0; n < 20000; ++n) {
        std::string text(random() % 16, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        ExpectSameAsStream(text);
        // Stops at the first failing text rather than reporting thousands of them.
        if (HasFailure()) return;
    }
    // Random decimal numbers as modelling tools write them.
    std::uniform_real_distribution<double> value(-1e4, 1e4);
    for (int n = 0; n < 20000; ++n) {
        char text[64];
        // Fixed notation with 0 to 9 decimals and scientific notation with 0 to 11. The second
        // value lies within about ±1e-16.
        std::snprintf(text, sizeof text, "%.*f %.*e", static_cast<int>(random() % 10), value(random),
                      static_cast<int>(random() % 12), value(random) * 1e-20);
        ExpectSameAsStream(text);
        if (HasFailure()) return;
    }
}

TEST(ParseInt, MatchesAtoi) {
    // Includes values at and just past the int and long long limits.
    const char* cases[] = {"0",
                           "12",
                           "-12",
                           "+7",
                           "  \t42",
                           "3/4",
                           "",
                           "-",
                           "+",
                           "abc",
                           "1a2",
                           "2147483647",
                           "2147483648",
                           "-2147483649",
                           "4294967297",
                           "9223372036854775807",
                           "9223372036854775808",
                           "-9223372036854775808",
                           "-9223372036854775809",
                           "99999999999999999999999999",
                           "\r5",
                           "- 5"};
    for (const char* text : cases) {
        // ParseInt takes begin and end pointers, not a terminated string.
        EXPECT_EQ(ParseInt(text, text + std::strlen(text)), std::atoi(text)) << '"' << text << '"';
    }
    // The end bounds the number even when digits follow.
    const char* digits = "12345";
    // Only "12" lies before the end pointer, so it gives 12.
    EXPECT_EQ(ParseInt(digits, digits + 2), 12);
}

}  // namespace
