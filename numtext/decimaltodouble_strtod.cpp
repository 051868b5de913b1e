#include "decimaltodouble.h"

#include <cstdlib>

// The WebAssembly build: emscripten's libc++ has no floating-point from_chars,
// and its C library's strtod is correctly rounded and knows only the C locale.
// It gives the infinity or the signed zero itself on overflow and underflow.
double DecimalToDouble(const std::string& Scientific)
{
    return std::strtod(Scientific.c_str(), nullptr);
}
