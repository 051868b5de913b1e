#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Exact conversions between decimal digits and doubles, the same on every
// platform and in the web module: the standard library's are locale-bound
// (strtod), missing (emscripten's from_chars) or too large for the module
// (the tables behind to_chars' exact output).

// The double nearest to Digits[0].Digits[1..] * 10^Power, ties to even: an
// infinity when it is too large, 0 when below half the smallest double.
// Digits: ASCII digits, the first not 0; at most a few thousand of them, and
// Power within a few thousand either way.
double DecimalToDouble(std::string_view Digits, int64_t Power);

// |Value| (finite) written out exactly as "I.F": a double is an integer
// times a power of two, so F has at most 1074 digits (and may be empty).
std::string ExactDecimal(double Value);
