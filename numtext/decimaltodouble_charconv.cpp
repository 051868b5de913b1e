#include "decimaltodouble.h"

#include <charconv>
#include <limits>
#include <system_error>

// libstdc++'s from_chars: correctly rounded, and blind to the process's
// locale (strtod reads the user's decimal separator once Qt has set it).
double DecimalToDouble(const std::string& Scientific)
{
    const char* const First = Scientific.data();
    const bool Negative = !Scientific.empty() && Scientific.front() == '-';
    double Value = 0;
    const auto [End, Error] = std::from_chars(First, First + Scientific.size(), Value);
    (void)End;
    if (Error == std::errc::result_out_of_range) {
        // The value is left alone then: tell overflow from underflow by the
        // exponent's sign.
        const bool Tiny = Scientific.find("e-") != std::string::npos;
        const double Magnitude = Tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return Negative ? -Magnitude : Magnitude;
    }
    return Value;
}
