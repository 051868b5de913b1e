#include "numtext.h"

#include "decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A rejected text is quoted whole up to this length; a longer one (a huge
// paste) by its start, so the message box stays narrower than any screen.
constexpr size_t MaxQuotedUnits = 40;

// Significant digits kept for the conversion: more than the 767 that can
// decide a double's rounding; the rest only tells whether any was not zero.
constexpr size_t MaxSignificantDigits = 800;

// Decimal exponents past which a double is surely infinite or zero.
constexpr int64_t LargestExponent = 310;
constexpr int64_t SmallestExponent = -400;

// Past this size a double has no fraction left to show, and a plain-digit
// rendering of it would be longer than any text a user typed.
constexpr double LargestTidiedValue = 1e15;

bool IsHighSurrogate(char16_t C)
{
    return C >= 0xD800 && C <= 0xDBFF;
}

bool IsLowSurrogate(char16_t C)
{
    return C >= 0xDC00 && C <= 0xDFFF;
}

// White space as a trimmed text loses it: Unicode's separators, the ASCII
// controls from tab to carriage return and the next-line control.
bool IsSpace(char16_t C)
{
    switch (C) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return (C >= 0x09 && C <= 0x0D) || (C >= 0x2000 && C <= 0x200A);
    }
}

// Unicode's control characters (category Cc).
bool IsControl(char16_t C)
{
    return C <= 0x1F || (C >= 0x7F && C <= 0x9F);
}

std::u16string_view Trimmed(std::u16string_view Text)
{
    while (!Text.empty() && IsSpace(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsSpace(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

std::u16string WithoutAll(std::u16string_view Text, std::u16string_view Part)
{
    if (Part.empty())
        return std::u16string(Text);
    std::u16string Rest;
    Rest.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        if (Text.substr(I).starts_with(Part)) {
            I += Part.size();
        } else {
            Rest += Text[I];
            ++I;
        }
    }
    return Rest;
}

char16_t AsciiLower(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C | 0x20) : C;
}

// A prefix compared without regard to the case of ASCII letters.
bool StartsWithIgnoringCase(std::u16string_view Text, std::u16string_view Prefix)
{
    return Text.size() >= Prefix.size() &&
           std::equal(Prefix.begin(), Prefix.end(), Text.begin(),
                      [](char16_t A, char16_t B) { return AsciiLower(A) == AsciiLower(B); });
}

void AppendUtf8(std::string& Out, char32_t C)
{
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// UTF-8 as QString::toUtf8 writes it: a surrogate without its partner as '?'.
std::string ToUtf8(std::u16string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        if (IsHighSurrogate(C) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
            AppendUtf8(Out, 0x10000 + ((char32_t{C} - 0xD800) << 10) + (Text[I + 1] - 0xDC00));
            ++I;
        } else if (IsHighSurrogate(C) || IsLowSurrogate(C)) {
            Out += '?';
        } else {
            AppendUtf8(Out, C);
        }
    }
    return Out;
}

// The text as the error message quotes it: a control character (a NUL above
// all, which would end the message early) shows as a replacement mark.
std::string RefusalMessage(std::u16string_view Text)
{
    std::u16string Quoted(Text.substr(0, MaxQuotedUnits + 1));
    for (char16_t& C : Quoted)
        if (IsControl(C))
            C = u'\uFFFD';
    if (Quoted.size() > MaxQuotedUnits) {
        size_t Cut = MaxQuotedUnits;
        if (IsHighSurrogate(Quoted[Cut - 1]))
            --Cut;
        Quoted.resize(Cut);
        Quoted += u'\u2026'; // "…"
    }
    return "'" + ToUtf8(Quoted) + "' is not a valid floating point value";
}

bool IsNumberChar(char16_t C)
{
    return (C >= u'0' && C <= u'9') || C == u'-' || C == u'e' || C == u'E';
}

// The text in the C locale's spelling when it holds only ASCII digits, signs,
// exponent letters and the locale's decimal separator; nothing otherwise.
std::optional<std::string> InCLocaleSpelling(std::u16string_view Text, const TNumberLocale& Locale)
{
    const std::u16string_view DecimalPoint = Locale.DecimalPoint;
    std::string Ascii;
    Ascii.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        if (!DecimalPoint.empty() && Text.substr(I).starts_with(DecimalPoint)) {
            Ascii += '.';
            I += DecimalPoint.size();
            continue;
        }
        const char16_t C = Text[I];
        if (!IsNumberChar(C))
            return std::nullopt;
        Ascii += static_cast<char>(AsciiLower(C));
        ++I;
    }
    return Ascii;
}

// Where thousands are set apart by a no-break space, people type a space, and
// some clipboards turn the one into the other.
bool GroupsWithSpaces(const TNumberLocale& Locale)
{
    return Locale.GroupSeparator == u"\u00a0" || Locale.GroupSeparator == u"\u202f";
}

// The locale's spelling of a number in the C locale's: ASCII digits, signs,
// '.', 'e' and the letters of "inf" and "nan"; nothing when some part of the
// text is none of the locale's number marks, or its digit groups are wrong.
class TLocaleReader
{
public:
    explicit TLocaleReader(const TNumberLocale& Locale) : FLocale(Locale)
    {
        std::u16string_view Digits = Locale.Digits;
        for (std::u16string_view& Digit : FDigits) {
            const size_t Size = !Digits.empty() && IsHighSurrogate(Digits.front()) ? 2 : 1;
            Digit = Digits.substr(0, Size);
            Digits.remove_prefix(Digit.size());
        }
        FSpaceGroups = GroupsWithSpaces(Locale);
    }

    std::optional<std::string> ToAscii(std::u16string_view Text) const
    {
        Text = Trimmed(Text);
        if (Text.empty())
            return std::nullopt;
        std::string Ascii;
        Ascii.reserve(Text.size());
        // Digit groups: GroupMinimum to GroupMinimum + LeastGroupSize - 1
        // digits before the first separator, then groups of HigherGroupSize,
        // the last (before the point, the exponent or the end) of LeastGroupSize.
        const int64_t Least = FLocale.LeastGroupSize;
        const int64_t Higher = FLocale.HigherGroupSize;
        int64_t DigitsInGroup = 0;
        bool SeenDigit = false;
        bool InGroups = false;
        bool SeenPoint = false;
        bool SeenExponent = false;
        for (size_t I = 0; I < Text.size();) {
            const std::optional<char> Out = NextToken(Text, I);
            if (!Out)
                return std::nullopt;
            if (*Out == '.') {
                if (SeenPoint || SeenExponent)
                    return std::nullopt;
                SeenPoint = true;
            }
            if (*Out >= '0' && *Out <= '9') {
                SeenDigit = true;
                ++DigitsInGroup;
            } else if (*Out == ',') {
                if (SeenPoint || SeenExponent)
                    return std::nullopt;
                const int64_t First = FLocale.GroupMinimum;
                if (InGroups
                        ? DigitsInGroup != Higher
                        : !SeenDigit || DigitsInGroup < First || DigitsInGroup >= First + Least)
                    return std::nullopt;
                InGroups = true;
                DigitsInGroup = 0;
                continue;
            } else if ((*Out == '.' || *Out == 'e') && InGroups) {
                if (DigitsInGroup != Least)
                    return std::nullopt;
                InGroups = false;
            }
            if (*Out == 'e')
                SeenExponent = true;
            Ascii += *Out;
        }
        if (InGroups && DigitsInGroup != Least)
            return std::nullopt;
        return Ascii;
    }

private:
    // The C locale's mark for the locale's mark at Text[I], advancing I past it.
    std::optional<char> NextToken(std::u16string_view Text, size_t& I) const
    {
        const std::u16string_view Tail = Text.substr(I);
        const char16_t C = Tail.front();
        if (C == u'\u2212') { // the typographic minus, in every locale
            ++I;
            return '-';
        }
        // The C locale's digits and signs, and the letters of "inf" and "nan",
        // in every locale.
        const char16_t Lower = AsciiLower(C);
        if ((Lower >= u'0' && Lower <= u'9') || Lower == u'-' || Lower == u'+' || Lower == u'a' ||
            Lower == u'f' || Lower == u'i' || Lower == u'n') {
            ++I;
            return static_cast<char>(Lower);
        }
        const std::pair<std::u16string_view, char> Marks[] = {
            {FLocale.MinusSign, '-'},
            {FLocale.PlusSign, '+'},
            {FLocale.GroupSeparator, ','},
            {FLocale.DecimalPoint, '.'},
        };
        for (const auto& [Mark, Ascii] : Marks) {
            if (!Mark.empty() && Tail.starts_with(Mark)) {
                I += Mark.size();
                return Ascii;
            }
        }
        if (!FLocale.Exponential.empty() && StartsWithIgnoringCase(Tail, FLocale.Exponential)) {
            I += FLocale.Exponential.size();
            return 'e';
        }
        for (size_t Digit = 0; Digit < FDigits.size(); ++Digit) {
            if (!FDigits[Digit].empty() && Tail.starts_with(FDigits[Digit])) {
                I += FDigits[Digit].size();
                return static_cast<char>('0' + Digit);
            }
        }
        if (FSpaceGroups && C == u' ') {
            ++I;
            return ',';
        }
        if (FLocale.CyrillicExponent &&
            (AsciiLower(C) == u'e' || C == u'\u0415' || C == u'\u0435')) {
            ++I;
            return 'e';
        }
        return std::nullopt;
    }

    const TNumberLocale& FLocale;
    std::array<std::u16string_view, 10> FDigits;
    bool FSpaceGroups;
};

bool IsAsciiDigit(char C)
{
    return C >= '0' && C <= '9';
}

// The value of an ASCII number: an optional sign, digits with an optional
// point (at least one digit), an optional exponent; or "inf" with an optional
// sign, or "nan". Nothing for any other text, and for a value beyond a
// double's range either way (an overflow, or a non-zero number read as 0).
std::optional<double> AsciiToDouble(std::string_view Ascii)
{
    bool Negative = false;
    std::string_view Rest = Ascii;
    if (!Rest.empty() && (Rest.front() == '-' || Rest.front() == '+')) {
        Negative = Rest.front() == '-';
        Rest.remove_prefix(1);
    }
    if (Rest == "inf")
        return Negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (Ascii == "nan")
        return std::numeric_limits<double>::quiet_NaN();

    // Significant digits without the leading zeros, and the power of ten of
    // the first of them.
    std::string Significant;
    bool Dropped = false; // a non-zero digit beyond those kept
    int64_t IntegerDigits = 0;
    int64_t LeadingZeros = 0;
    size_t I = 0;
    bool AnyDigit = false;
    const auto TakeDigits = [&](bool CountAsInteger) {
        for (; I < Rest.size() && IsAsciiDigit(Rest[I]); ++I) {
            AnyDigit = true;
            if (CountAsInteger)
                ++IntegerDigits;
            if (Significant.empty() && Rest[I] == '0')
                ++LeadingZeros;
            else if (Significant.size() < MaxSignificantDigits)
                Significant += Rest[I];
            else if (Rest[I] != '0')
                Dropped = true;
        }
    };
    TakeDigits(true);
    if (I < Rest.size() && Rest[I] == '.') {
        ++I;
        TakeDigits(false);
    }
    if (!AnyDigit)
        return std::nullopt;
    int64_t Exponent = 0;
    if (I < Rest.size() && Rest[I] == 'e') {
        ++I;
        bool NegativeExponent = false;
        if (I < Rest.size() && (Rest[I] == '-' || Rest[I] == '+')) {
            NegativeExponent = Rest[I] == '-';
            ++I;
        }
        if (I == Rest.size() || !IsAsciiDigit(Rest[I]))
            return std::nullopt;
        // Saturated far beyond any double's range, so it cannot overflow.
        constexpr int64_t Saturated = int64_t{1} << 40;
        for (; I < Rest.size() && IsAsciiDigit(Rest[I]); ++I)
            Exponent = std::min(Saturated, Exponent * 10 + (Rest[I] - '0'));
        if (NegativeExponent)
            Exponent = -Exponent;
    }
    if (I != Rest.size())
        return std::nullopt;

    if (Significant.empty())
        return Negative ? -0.0 : 0.0;
    const int64_t Power = IntegerDigits - LeadingZeros - 1 + Exponent;
    // A number too large or too small for a double is none: it cannot be
    // what was meant.
    if (Power > LargestExponent || Power < SmallestExponent)
        return std::nullopt;
    if (Dropped)
        Significant += '1'; // keeps the rounding of what was cut
    const double Value = DecimalToDouble(Significant, Power);
    if (std::isinf(Value) || Value == 0)
        return std::nullopt;
    return Negative ? -Value : Value;
}

// |Value| with Decimals places, the last rounded half away from zero as Qt
// writes it.
std::string FixedDigits(double Value, int Decimals)
{
    std::string Exact = ExactDecimal(Value);
    const size_t Point = Exact.find('.');
    const size_t Wanted = Point + 1 + static_cast<size_t>(Decimals);
    if (Wanted >= Exact.size()) { // every place is exact already
        Exact.append(Wanted - Exact.size(), '0');
        if (Decimals == 0)
            Exact.pop_back(); // the point
        return Exact;
    }
    const bool RoundUp = Exact[Point + 1 + static_cast<size_t>(Decimals)] >= '5';
    Exact.resize(Point + 1 + static_cast<size_t>(Decimals));
    if (RoundUp) {
        size_t I = Exact.size();
        while (I-- > 0) {
            if (Exact[I] == '.')
                continue;
            if (Exact[I] != '9') {
                ++Exact[I];
                break;
            }
            Exact[I] = '0';
            if (I == 0)
                Exact.insert(Exact.begin(), '1');
        }
    }
    if (Decimals == 0)
        Exact.pop_back(); // the point
    return Exact;
}

// |Value| (finite) in the fewest significant digits that read back as it,
// the nearer of two such, laid out without exponent.
std::string ShortestDigits(double Value)
{
    Value = std::abs(Value);
    if (Value == 0)
        return "0";
    const std::string Exact = ExactDecimal(Value);
    const size_t Point = Exact.find('.');
    std::string All = Exact.substr(0, Point) + Exact.substr(Point + 1);
    const size_t First = All.find_first_not_of('0');
    // Value = 0.All[First..] * 10^(Point - First).
    const std::string Significant = All.substr(First);
    int64_t Power = static_cast<int64_t>(Point) - static_cast<int64_t>(First) - 1;
    std::string Digits = Significant;
    for (size_t Count = 1; Count < Significant.size(); ++Count) {
        const std::string Down = Significant.substr(0, Count);
        const std::string Rest = Significant.substr(Count);
        std::string Up = Down;
        int64_t UpPower = Power;
        size_t I = Up.size();
        while (I-- > 0 && Up[I] == '9')
            Up[I] = '0';
        if (I == std::string::npos) {
            Up.insert(Up.begin(), '1');
            Up.pop_back();
            ++UpPower;
        } else {
            ++Up[I];
        }
        const bool DownReads = DecimalToDouble(Down, Power) == Value;
        const bool UpReads = DecimalToDouble(Up, UpPower) == Value;
        if (!DownReads && !UpReads)
            continue;
        // Both read back: the nearer; at a tie, the one ending in an even digit.
        const std::string Half = "5" + std::string(Rest.size() - 1, '0');
        const int Side = Rest.compare(Half);
        const bool TakeUp =
            UpReads && (!DownReads || Side > 0 || (Side == 0 && (Down.back() - '0') % 2 == 1));
        Digits = TakeUp ? Up : Down;
        if (TakeUp)
            Power = UpPower;
        break;
    }
    while (Digits.size() > 1 && Digits.back() == '0')
        Digits.pop_back();
    const int64_t IntegerDigits = Power + 1;
    const auto Zeros = [](int64_t Count) { return std::string(static_cast<size_t>(Count), '0'); };
    if (IntegerDigits <= 0)
        return "0." + Zeros(-IntegerDigits) + Digits;
    if (IntegerDigits >= static_cast<int64_t>(Digits.size()))
        return Digits + Zeros(IntegerDigits - static_cast<int64_t>(Digits.size()));
    return Digits.substr(0, static_cast<size_t>(IntegerDigits)) + '.' +
           Digits.substr(static_cast<size_t>(IntegerDigits));
}

} // namespace

bool IsNumText(std::u16string_view Text, const TNumberLocale& Locale)
{
    return Text.empty() || InCLocaleSpelling(Text, Locale).has_value();
}

std::u16string PastedNumText(std::u16string_view Pasted, const TNumberLocale& Locale)
{
    std::u16string Text = WithoutAll(Trimmed(Pasted), Locale.GroupSeparator);
    return GroupsWithSpaces(Locale) ? WithoutAll(Text, u" ") : Text;
}

TNumTextValue ReadNumText(std::u16string_view Text, const TNumberLocale& Locale)
{
    std::u16string Plain = WithoutAll(Text, Locale.GroupSeparator);
    if (Plain.empty())
        Plain = u"0";
    else if (Plain == u"-")
        Plain = u"-0";

    // The edit's own spelling first: it is the same in every locale. Anything
    // else as the locale writes numbers, native digits included.
    std::optional<std::string> Ascii = InCLocaleSpelling(Plain, Locale);
    if (!Ascii)
        Ascii = TLocaleReader(Locale).ToAscii(Plain);
    const std::optional<double> Value = Ascii ? AsciiToDouble(*Ascii) : std::nullopt;
    if (!Value || std::isnan(*Value))
        return {false, 0, RefusalMessage(Plain)};
    return {true, *Value, {}};
}

int32_t TruncatedCount(double Value)
{
    using Limits = std::numeric_limits<int32_t>;
    const double Whole = std::trunc(Value);
    // Casting a double outside the target range is undefined, so clamp first.
    if (std::isnan(Whole))
        return 0;
    if (Whole <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (Whole >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<int32_t>(Whole);
}

std::u16string FloatToNumText(double Value, int Decimals, const TNumberLocale& Locale)
{
    // The same ASCII digits and minus sign everywhere, which every locale
    // reads back, with the locale's decimal separator.
    if (std::isnan(Value))
        return u"nan";
    if (std::isinf(Value))
        return Value < 0 ? u"-inf" : u"inf";
    if (Value == 0)
        Value = 0; // no "-0"
    std::string Digits;
    if (Decimals >= 0) {
        Digits = FixedDigits(Value, Decimals);
    } else {
        Digits = ShortestDigits(Value);
        const size_t Point = Digits.find('.');
        if (Point != std::string::npos && Digits.size() - Point - 1 > MaxAutoDecimals) {
            Digits = FixedDigits(Value, MaxAutoDecimals);
            while (Digits.back() == '0')
                Digits.pop_back();
            if (Digits.back() == '.')
                Digits.pop_back();
        }
    }
    std::u16string Text = Value < 0 ? u"-" : u"";
    for (const char C : Digits) {
        if (C == '.')
            Text += Locale.DecimalPoint;
        else
            Text += static_cast<char16_t>(C);
    }
    return Text;
}

std::u16string TidiedNumText(std::u16string_view Text, int Decimals, const TNumberLocale& Locale)
{
    const TNumTextValue Read = ReadNumText(Text, Locale);
    if (!Read.Ok || !std::isfinite(Read.Value) || std::abs(Read.Value) >= LargestTidiedValue)
        return std::u16string(Text);
    return FloatToNumText(Read.Value, Decimals, Locale);
}
