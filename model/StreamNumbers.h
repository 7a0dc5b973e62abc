// Number reading with exactly the results of the C++ and C library routines
// the model formats are defined by, without their per-call cost: the OBJ
// reader takes floats as formatted stream extraction (`stream >> f`) gives
// them and face numbers as atoi gives them.
#pragma once

#include <cstddef>

// Extracts one float from [*cursor, end) as `std::istream >> float` does in
// the "C" locale: leading white space skipped, then the longest prefix of the
// form [sign] digits [. digits] [e|E [sign] digits], converted as strtof does.
// Returns false when the stream would set failbit: with *value 0 for text that
// is no number, +-FLT_MAX on overflow, and unchanged when only white space is
// left. *cursor moves past every character the stream would have consumed.
bool ExtractFloat(const char** cursor, const char* end, float* value);

// atoi over [begin, end): white space skipped, optional sign, decimal digits
// up to the first non-digit, no digits giving 0. Out-of-range values behave
// as glibc's atoi does: saturated to the range of long, then wrapped to int.
int ParseInt(const char* begin, const char* end);
