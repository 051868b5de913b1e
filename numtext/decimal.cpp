/*
 * Converts between decimal digits and doubles with whole-number arithmetic, so no intermediate
 * result is rounded. Reading builds the digits as a big integer, scales it by a power of ten or
 * divides by one, and hands at most 64 leading bits plus an inexact flag to a single rounding
 * step. Writing goes the other way: it takes the double's bits apart and multiplies the mantissa
 * out in base 10^9. The two directions share no state.
 */
#include "decimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

// An unsigned integer of any size, least significant 32-bit limb first.
class TBigInteger
{
public:
    explicit TBigInteger(uint64_t Value = 0)
    {
        for (; Value != 0; Value >>= 32)
            FLimbs.push_back(static_cast<uint32_t>(Value));
    }

    // this = this * Factor + Addend
    void MultiplyAdd(uint32_t Factor, uint32_t Addend = 0)
    {
        // A limb times a factor plus a carry is at most (2^32-1)^2 + 2^32-1, which still fits 64
        // bits.
        uint64_t Carry = Addend;
        for (uint32_t& Limb : FLimbs) {
            const uint64_t Product = uint64_t{Limb} * Factor + Carry;
            Limb = static_cast<uint32_t>(Product);
            Carry = Product >> 32;
        }
        // Pushing only a non-zero carry keeps the top limb non-zero, and keeps zero empty when
        // leading zero digits are fed in.
        if (Carry != 0)
            FLimbs.push_back(static_cast<uint32_t>(Carry));
    }

    void MultiplyByPowerOfTen(int64_t Power)
    {
        // 10^9 is the largest power of ten that fits a 32-bit factor; 10^20 takes two such steps
        // and then a factor of 100.
        for (; Power >= 9; Power -= 9)
            MultiplyAdd(1000000000);
        uint32_t Factor = 1;
        for (; Power > 0; --Power)
            Factor *= 10;
        MultiplyAdd(Factor);
    }

    // Counts on a non-zero top limb: limbs {0, 1} give 32 + 1 = 33 bits.
    int64_t BitLength() const
    {
        if (FLimbs.empty())
            return 0;
        return static_cast<int64_t>(FLimbs.size() - 1) * 32 + std::bit_width(FLimbs.back());
    }

    bool IsZero() const { return FLimbs.empty(); }

    // The number must not be zero: whole words are put in as zero limbs, which would give zero a
    // length.
    void ShiftLeft(int64_t Bits)
    {
        const size_t Words = static_cast<size_t>(Bits / 32);
        const int Rest = static_cast<int>(Bits % 32);
        // A remainder of 0 is left out because shifting a 32-bit limb by 32 is undefined.
        if (Rest != 0) {
            uint32_t Carry = 0;
            for (uint32_t& Limb : FLimbs) {
                const uint32_t Next = Limb >> (32 - Rest);
                Limb = (Limb << Rest) | Carry;
                Carry = Next;
            }
            if (Carry != 0)
                FLimbs.push_back(Carry);
        }
        FLimbs.insert(FLimbs.begin(), Words, 0);
    }

    // Shifts right; true when a bit that was shifted out was set.
    bool ShiftRight(int64_t Bits)
    {
        bool Lost = false;
        const size_t Words = std::min(FLimbs.size(), static_cast<size_t>(Bits / 32));
        for (size_t I = 0; I < Words; ++I)
            Lost = Lost || FLimbs[I] != 0;
        FLimbs.erase(FLimbs.begin(), FLimbs.begin() + static_cast<std::ptrdiff_t>(Words));
        const int Rest = static_cast<int>(Bits % 32);
        if (Rest != 0 && !FLimbs.empty()) {
            Lost = Lost || (FLimbs.front() & ((uint32_t{1} << Rest) - 1)) != 0;
            // Runs upwards so that each limb takes its high bits from a neighbour not yet shifted.
            for (size_t I = 0; I < FLimbs.size(); ++I) {
                const uint32_t High = I + 1 < FLimbs.size() ? FLimbs[I + 1] << (32 - Rest) : 0;
                FLimbs[I] = (FLimbs[I] >> Rest) | High;
            }
        }
        Trim();
        return Lost;
    }

    // Higher limbs are ignored, so a caller that needs the whole value first shifts it down to 64
    // bits.
    uint64_t Low64() const
    {
        uint64_t Value = 0;
        for (size_t I = std::min<size_t>(FLimbs.size(), 2); I-- > 0;)
            Value = (Value << 32) | FLimbs[I];
        return Value;
    }

    friend int Compare(const TBigInteger& A, const TBigInteger& B)
    {
        // More limbs means a larger number only because neither side has zero limbs on top.
        if (A.FLimbs.size() != B.FLimbs.size())
            return A.FLimbs.size() < B.FLimbs.size() ? -1 : 1;
        for (size_t I = A.FLimbs.size(); I-- > 0;)
            if (A.FLimbs[I] != B.FLimbs[I])
                return A.FLimbs[I] < B.FLimbs[I] ? -1 : 1;
        return 0;
    }

    // this -= Other, which is not larger.
    void Subtract(const TBigInteger& Other)
    {
        int64_t Borrow = 0;
        for (size_t I = 0; I < FLimbs.size(); ++I) {
            int64_t Difference = int64_t{FLimbs[I]} - Borrow -
                                 (I < Other.FLimbs.size() ? int64_t{Other.FLimbs[I]} : 0);
            Borrow = Difference < 0 ? 1 : 0;
            // A negative difference is at least -2^32, so adding 2^32 once brings it back into a
            // limb's range.
            FLimbs[I] = static_cast<uint32_t>(Difference + (Borrow << 32));
        }
        Trim();
    }

private:
    void Trim()
    {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    // The last limb is never zero, and zero is the empty vector; sizes, bit lengths and
    // comparisons rely on it.
    std::vector<uint32_t> FLimbs;
};

// The double nearest to (Quotient + a fraction, non-zero when Inexact) *
// 2^Exponent, ties to even, with as many bits as the double has there.
double Rounded(uint64_t Quotient, bool Inexact, int64_t Exponent)
{
    const int64_t Bits = std::bit_width(Quotient);
    const int64_t Leading = Exponent + Bits - 1; // the power of two of the leading bit
    if (Leading > 1023)
        return HUGE_VAL;
    // Below 2^-1022 a double has fewer bits: down to one at 2^-1074.
    const int64_t Kept = Leading >= -1022 ? 53 : 53 - (-1022 - Leading);
    // Kept is 0 for values from 2^-1075 up to 2^-1074. They go on to the rounding below, where
    // exactly half gives the even 0 and anything more gives 2^-1074.
    if (Kept < 0)
        return 0; // below half the smallest double
    const int64_t Shift = Bits - Kept;
    // The quotient fits the double as it stands. Nothing is lost by passing over Inexact:
    // DecimalToDouble sets it only with quotients of 63 or 64 bits, and at most 53 are kept.
    if (Shift <= 0)
        return std::ldexp(static_cast<double>(Quotient), static_cast<int>(Exponent));
    // Shifting a 64-bit value by 64 is undefined, so that case is spelled out: no bit is kept and
    // all of them are the rest.
    const uint64_t Mantissa = Shift >= 64 ? 0 : Quotient >> Shift;
    const uint64_t Rest = Shift >= 64 ? Quotient : Quotient & ((uint64_t{1} << Shift) - 1);
    const uint64_t Half = uint64_t{1} << (Shift - 1);
    // A set Inexact means the true value lies a little above Rest, so an apparent tie goes up.
    // With Rest at exactly half, mantissa 4 stays 4 and 5 becomes 6.
    const bool Up = Rest > Half || (Rest == Half && (Inexact || (Mantissa & 1) != 0));
    // Rounding up may carry to 2^53, which a double still holds exactly; past the largest double
    // ldexp gives infinity.
    return std::ldexp(static_cast<double>(Mantissa + (Up ? 1 : 0)),
                      static_cast<int>(Exponent + Shift));
}

} // namespace

double DecimalToDouble(std::string_view Digits, int64_t Power)
{
    TBigInteger Number;
    for (const char Digit : Digits)
        Number.MultiplyAdd(10, static_cast<uint32_t>(Digit - '0'));
    // Rounded needs a leading bit, which zero does not have.
    if (Number.IsZero())
        return 0;
    // The power of ten that belongs to the digits read as a whole number: "125" with Power 1 is
    // 12.5, that is 125 * 10^-1.
    const int64_t Scale = Power - static_cast<int64_t>(Digits.size()) + 1;
    if (Scale >= 0) {
        Number.MultiplyByPowerOfTen(Scale);
        const int64_t Shift = std::max<int64_t>(0, Number.BitLength() - 64);
        const bool Inexact = Number.ShiftRight(Shift);
        return Rounded(Number.Low64(), Inexact, Shift);
    }
    // Number / 10^-Scale, as a quotient of 63 or 64 bits and whether a remainder is left.
    TBigInteger Divisor(1);
    Divisor.MultiplyByPowerOfTen(-Scale);
    // Lines up the bit lengths so that the quotient lies between 2^62 and 2^64. For 125 / 10 the
    // shift is 63 + 4 - 7 = 60, and the quotient 12.5 * 2^60 has 64 bits.
    const int64_t Shift = 63 + Divisor.BitLength() - Number.BitLength();
    if (Shift > 0)
        Number.ShiftLeft(Shift);
    else
        Divisor.ShiftLeft(-Shift);
    uint64_t Quotient = 0;
    // Long division in base two: the divisor starts 63 places up and comes down one place per
    // quotient bit. What stays in Number is the remainder.
    Divisor.ShiftLeft(63);
    for (int Bit = 63; Bit >= 0; --Bit) {
        if (Compare(Number, Divisor) >= 0) {
            Number.Subtract(Divisor);
            Quotient |= uint64_t{1} << Bit;
        }
        Divisor.ShiftRight(1);
    }
    return Rounded(Quotient, !Number.IsZero(), -Shift);
}

std::string ExactDecimal(double Value)
{
    // Without the sign bit, everything above the 52 mantissa bits is the exponent.
    const uint64_t Bits = std::bit_cast<uint64_t>(std::abs(Value));
    const int BiasedExponent = static_cast<int>(Bits >> 52);
    uint64_t Mantissa = Bits & ((uint64_t{1} << 52) - 1);
    int Exponent = -1074;
    // Normal numbers have an implied leading bit. Subnormals and zero have none, and keep the
    // exponent -1074.
    if (BiasedExponent != 0) {
        Mantissa |= uint64_t{1} << 52;
        Exponent = BiasedExponent - 1075;
    }
    // Value = Mantissa * 2^Exponent = Mantissa * 5^Places / 10^Places,
    // worked out in base 10^9 so that the digits come out limb by limb.
    constexpr uint32_t LimbBase = 1000000000;
    std::vector<uint32_t> Limbs; // least significant first
    for (uint64_t Rest = Mantissa; Rest != 0; Rest /= LimbBase)
        Limbs.push_back(static_cast<uint32_t>(Rest % LimbBase));
    const int Places = Exponent < 0 ? -Exponent : 0;
    for (int Left = Exponent < 0 ? -Exponent : Exponent; Left > 0;) {
        const int Step = std::min(Left, 13); // 5^13 and 2^13 fit a 32-bit factor
        uint64_t Factor = 1;
        for (int K = 0; K < Step; ++K)
            Factor *= Exponent < 0 ? 5 : 2;
        uint64_t Carry = 0;
        for (uint32_t& Limb : Limbs) {
            const uint64_t Product = uint64_t{Limb} * Factor + Carry;
            Limb = static_cast<uint32_t>(Product % LimbBase);
            Carry = Product / LimbBase;
        }
        // 5^13 is above 10^9, so the last carry can fill more than one limb.
        for (; Carry != 0; Carry /= LimbBase)
            Limbs.push_back(static_cast<uint32_t>(Carry % LimbBase));
        Left -= Step;
    }
    std::string Digits;
    for (size_t I = Limbs.size(); I-- > 0;) {
        char Limb[9];
        uint32_t Rest = Limbs[I];
        for (int K = 8; K >= 0; --K, Rest /= 10)
            Limb[K] = static_cast<char>('0' + Rest % 10);
        size_t Skip = 0; // the leading zeros of the first limb
        // Only the top limb loses its zeros; lower ones keep all nine digits, as 1000000005 is the
        // limbs 1 and 000000005.
        while (I + 1 == Limbs.size() && Skip < 8 && Limb[Skip] == '0')
            ++Skip;
        Digits.append(Limb + Skip, Limb + 9);
    }
    const size_t Fraction = static_cast<size_t>(Places);
    // At least one digit before the point.
    const size_t Zeros = Digits.size() <= Fraction ? Fraction + 1 - Digits.size() : 0;
    std::string Padded(Zeros, '0');
    Padded += Digits;
    const size_t Point = Padded.size() - Fraction;
    std::string Text = Padded.substr(0, Point);
    Text += '.';
    Text += Padded.substr(Point);
    return Text;
}
