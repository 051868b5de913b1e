#pragma once

#include <string>

// The double nearest to a decimal number written "[-]D.DDDe[-]N" (ASCII, at
// least one digit before the point, the exponent within a few hundred),
// rounded to nearest, ties to even, whatever the C locale of the process.
// Overflow gives an infinity, underflow a zero of the number's sign.
// Each platform's file has the converter its standard library does best.
double DecimalToDouble(const std::string& Scientific);
