#include "model/StreamNumbers.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The conversion the stream applies to the characters it gathered: strtof,
// with a failure when not all of them form a number and +-FLT_MAX with a
// failure on overflow.
bool ConvertSlow(const std::string& text, float* value) {
    char* stop = nullptr;
    const float converted = std::strtof(text.c_str(), &stop);
    if (stop == text.c_str() || *stop != '\0') {
        *value = 0.0f;
        return false;
    }
    if (converted == std::numeric_limits<float>::infinity()) {
        *value = std::numeric_limits<float>::max();
        return false;
    }
    if (converted == -std::numeric_limits<float>::infinity()) {
        *value = -std::numeric_limits<float>::max();
        return false;
    }
    *value = converted;
    return true;
}

}  // namespace

bool ExtractFloat(const char** cursor, const char* end, float* value) {
    const char* p = *cursor;
    while (p != end && IsSpace(*p)) ++p;
    if (p == end) {  // nothing to read: the stream fails and leaves the value alone
        *cursor = p;
        return false;
    }

    // Gather the characters the stream accepts. Every leading zero but the
    // first is dropped by the stream, which changes no value, so the gathered
    // text here is the span itself.
    const char* const start = p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* const mantissa = p;
    bool digits = false, point = false, exponent = false, exponentDigits = false;
    while (p != end) {
        const char c = *p;
        if (IsDigit(c)) {
            if (exponent)
                exponentDigits = true;
            else
                digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && digits) {
            exponent = true;
            if (p + 1 != end && (p[1] == '+' || p[1] == '-')) ++p;
        } else {
            break;
        }
        ++p;
    }
    *cursor = p;
    if (!digits || (exponent && !exponentDigits)) {
        *value = 0.0f;
        return false;
    }

    // from_chars is correctly rounded like strtof; it is used for the common
    // case and strtof for what it reports out of range (overflow, underflow).
    float magnitude = 0.0f;
    const auto [stop, error] = std::from_chars(mantissa, p, magnitude, std::chars_format::general);
    if (error == std::errc() && stop == p) {
        *value = negative ? -magnitude : magnitude;
        return true;
    }
    return ConvertSlow(std::string(start, p), value);
}

int ParseInt(const char* begin, const char* end) {
    const char* p = begin;
    while (p != end && IsSpace(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Accumulate the magnitude, saturating where strtol does.
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    unsigned long magnitude = 0;
    for (; p != end && IsDigit(*p); ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    const long number = negative ? static_cast<long>(0UL - magnitude) : static_cast<long>(magnitude);
    return static_cast<int>(number);  // wraps modulo 2^32, as glibc's atoi
}
