/*
 * Tests the conversions between decimal digits and doubles in both directions against
 * std::from_chars and std::to_chars. DecimalToDouble takes a digit string and the power of ten of
 * its first digit; ExactDecimal writes a double out in full. The random tests use fixed seeds, so
 * a failing case comes back on the next run, and ASSERT_EQ stops at the first mismatch.
 */
#include "decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace {

// The standard library's correctly rounded conversions are the reference:
// the module's own must give the same double for every decimal, and the
// same digits for every double.
double Reference(const std::string& Digits, int64_t Power)
{
    // Power belongs to the first digit: "123" with Power 5 becomes "1.23e5".
    const std::string Text =
        Digits.substr(0, 1) + "." + Digits.substr(1) + "e" + std::to_string(Power);
    double Value = 0;
    const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars leaves Value untouched when out of range, so the sign of Power tells overflow
    // from underflow. This relies on a nonzero first digit.
    if (Result.ec == std::errc::result_out_of_range)
        return Power > 0 ? HUGE_VAL : 0;
    return Value;
}

TEST(DecimalToDoubleTest, RoundsAsTheStandardLibrary)
{
    std::mt19937_64 Random(20270104);
    for (int Case = 0; Case < 200000; ++Case) {
        // Short and long digit strings, across the range and its edges, and
        // the digits of doubles and of the midpoints between them.
        std::string Digits;
        int64_t Power = 0;
        if (Case % 3 == 0) {
            // The mask clears the sign and the lowest exponent bit, so the exponent is never all
            // ones and neither infinity nor NaN can appear.
            const double Value = std::bit_cast<double>(Random() & 0x7FEFFFFFFFFFFFFF);
            std::string Exact = ExactDecimal(Value);
            if (Case % 2 == 0) {
                // The midpoint to the next double: exact in x87's long double.
                const long double Midpoint =
                    Value + (static_cast<long double>(std::nextafter(Value, HUGE_VAL)) - Value) / 2;
                char Buffer[6000];
                // The smallest midpoint is 2^-1075, which needs 1075 decimals, so 1100 lose
                // nothing.
                const auto Written = std::to_chars(Buffer, Buffer + sizeof Buffer, Midpoint,
                                                   std::chars_format::fixed, 1100);
                Exact.assign(Buffer, Written.ptr);
            }
            const size_t Point = Exact.find('.');
            std::string All = Exact.substr(0, Point) + Exact.substr(Point + 1);
            const size_t First = All.find_first_not_of('0');
            if (First == std::string::npos)
                continue;
            // Cutting the digits short gives values at or just below the double or midpoint, where
            // rounding is most delicate.
            Digits = All.substr(First, 1 + Random() % 780);
            // For "0.05", Point is 1 and First is 2, so Power is 1 - 2 - 1 = -2, as in 5e-2.
            Power = static_cast<int64_t>(Point) - static_cast<int64_t>(First) - 1;
        } else {
            const size_t Length = 1 + Random() % (Case % 2 ? 20 : 800);
            Digits = std::to_string(1 + Random() % 9);
            while (Digits.size() < Length)
                Digits += static_cast<char>('0' + Random() % 10);
            // Powers run from -340 to 339, past both ends of the double range, so overflow and
            // rounding to zero are covered too.
            Power = static_cast<int64_t>(Random() % 680) - 340;
        }
        const double Expected = Reference(Digits, Power);
        ASSERT_EQ(DecimalToDouble(Digits, Power), Expected)
            << Digits.substr(0, 40) << "… (" << Digits.size() << " digits) e" << Power;
    }
}

TEST(DecimalToDoubleTest, EdgesOfTheRange)
{
    const struct
    {
        const char* Digits;
        int64_t Power;
        double Expected;
    } Cases[] = {
        {"17976931348623157", 308, 1.7976931348623157e308},
        {"17976931348623159", 308, HUGE_VAL},
        {"49406564584124654", -324, 4.9406564584124654e-324},
        {"24703282292062328", -324, 4.9406564584124654e-324}, // just above half: up
        {"24703282292062327", -324, 0},                       // just below half: 0
        {"22250738585072011", -308, 2.2250738585072011e-308},
        {"9007199254740993", 15, 9007199254740992.0}, // a tie, to even
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DecimalToDouble(Case.Digits, Case.Power), Case.Expected)
            << Case.Digits << "e" << Case.Power;
}

TEST(ExactDecimalTest, WritesEveryDigitAsTheStandardLibrary)
{
    std::mt19937_64 Random(4);
    for (int Case = 0; Case < 20000; ++Case) {
        const double Value = std::bit_cast<double>(Random() & 0x7FEFFFFFFFFFFFFF);
        char Buffer[1500];
        // The smallest subnormal, 2^-1074, needs 1074 decimals; with at most 309 integer digits
        // and the point, the buffer suffices.
        const auto Result =
            std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, 1074);
        std::string Expected(Buffer, Result.ptr);
        // Padding zeros may differ between the two texts. The point ends the loop, so zeros of the
        // integer part stay.
        while (Expected.back() == '0')
            Expected.pop_back();
        std::string Exact = ExactDecimal(Value);
        while (Exact.back() == '0')
            Exact.pop_back();
        ASSERT_EQ(Exact, Expected);
    }
    // The sign is dropped, and the point is written even with no fraction after it.
    EXPECT_EQ(ExactDecimal(-1e22), "10000000000000000000000.");
    EXPECT_EQ(ExactDecimal(0.5).substr(0, 4), "0.50");
}

} // namespace
