#include "econverterror.h"
#include "numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Locales as the desktop and the page hand them over, with the marks that
// set them apart: a decimal comma and no-break space groups, Arabic's own
// digits and signs that carry a direction mark, a locale that groups only
// from five digits on, and one written in Cyrillic.
const TNumberLocale English{};
const TNumberLocale Hungarian{.DecimalPoint = u",", .GroupSeparator = u"\u00a0"};
const TNumberLocale Arabic{.DecimalPoint = u"\u066b",
                           .GroupSeparator = u"\u066c",
                           .MinusSign = u"\u061c-",
                           .PlusSign = u"\u061c+",
                           .Exponential = u"\u0623\u0633",
                           .Digits =
                               u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"};
const TNumberLocale Albanian{
    .DecimalPoint = u",", .GroupSeparator = u"\u00a0", .GroupMinimum = 2, .Exponential = u"E"};
const TNumberLocale Ukrainian{.DecimalPoint = u",",
                              .GroupSeparator = u"\u00a0",
                              .Exponential = u"\u0415",
                              .CyrillicExponent = true};
// Digits beyond the BMP, two UTF-16 units each (Mathematical Monospace).
const TNumberLocale Monospace{.Digits = u"\U0001D7F6\U0001D7F7\U0001D7F8\U0001D7F9\U0001D7FA"
                                        u"\U0001D7FB\U0001D7FC\U0001D7FD\U0001D7FE\U0001D7FF"};

std::string Utf8(std::u16string_view Text)
{
    std::string Out;
    for (const char16_t C : Text)
        Out += C < 0x80 ? std::string(1, static_cast<char>(C)) : "\\u" + std::to_string(C);
    return Out;
}

constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();

struct ReadCase
{
    const char* Name;
    const TNumberLocale* Locale;
    std::u16string Text;
    int32_t Expected;
};

void PrintTo(const ReadCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NumTextToIntegerTest : public testing::TestWithParam<ReadCase>
{};

TEST_P(NumTextToIntegerTest, ReadsTheTruncatedValue)
{
    EXPECT_EQ(NumTextToInteger(GetParam().Text, *GetParam().Locale), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumTextToIntegerTest,
    testing::Values(
        ReadCase{"Empty", &English, u"", 0}, ReadCase{"LoneMinus", &English, u"-", 0},
        ReadCase{"Plain", &English, u"10", 10}, ReadCase{"EnglishFraction", &English, u"10.9", 10},
        ReadCase{"HungarianFraction", &Hungarian, u"10,9", 10},
        ReadCase{"NegativeTruncatesUp", &English, u"-3.7", -3},
        ReadCase{"MinusHalfIsZero", &English, u"-0.5", 0},
        ReadCase{"Exponent", &English, u"1e3", 1000},
        ReadCase{"CapitalExponentWithSign", &English, u"25E-1", 2},
        ReadCase{"PointWithoutFraction", &English, u"5.", 5},
        ReadCase{"FractionWithoutInteger", &English, u"-.5e1", -5},
        ReadCase{"EnglishGrouping", &English, u"1,234", 1234},
        ReadCase{"HungarianGrouping", &Hungarian, u"1\u00a0234,5", 1234},
        ReadCase{"SpaceForANoBreakSpaceGroup", &Hungarian, u"12 345 678", 12345678},
        ReadCase{"SpaceGroupsFromTheLocalesFewestDigits", &Albanian, u"1234 567", 1234567},
        ReadCase{"SurroundingSpaceOfALocaleSpelling", &English, u" +7\t", 7},
        ReadCase{"TypographicMinus", &English, u"\u22123", -3},
        ReadCase{"ArabicDigitsAndSigns", &Arabic, u"\u061c-\u0661\u0660\u066b\u0669", -10},
        ReadCase{"ArabicExponent", &Arabic, u"\u0662\u0623\u0633\u0663", 2000},
        ReadCase{"DigitsBeyondTheBmp", &Monospace, u"\U0001D7F7\U0001D7F6", 10},
        ReadCase{"CyrillicE", &Ukrainian, u"2\u04353", 2000},
        ReadCase{"LatinEInCyrillic", &Ukrainian, u"+2E3", 2000},
        ReadCase{"Infinity", &English, u"Inf", Max32},
        ReadCase{"NegativeInfinity", &English, u"-INF", Min32},
        ReadCase{"LargestCount", &English, u"2147483647", Max32},
        ReadCase{"SmallestCount", &English, u"-2147483648", Min32},
        ReadCase{"ElevenDigitsClampUp", &English, u"99999999999", Max32},
        ReadCase{"HugeExponentClampsUp", &English, u"1e300", Max32},
        ReadCase{"HugeNegativeClampsDown", &English, u"-1e12", Min32},
        ReadCase{"LargestDouble", &English, u"1.7976931348623157e308", Max32},
        ReadCase{"SmallestSubnormal", &English, u"-4.9e-324", 0},
        ReadCase{"ZeroWithAHugeExponent", &English, u"0e99999999999999999999", 0},
        ReadCase{"JustBelowTheTopTruncates", &English, u"2147483646.99", 2147483646},
        ReadCase{"ManyDigitsAfterThePoint", &English,
                 u"2147483647." + std::u16string(900, u'9') + u"e0", Max32}),
    [](const testing::TestParamInfo<ReadCase>& Info) { return std::string(Info.param.Name); });

TEST(ReadNumTextTest, RoundsToTheNearestDouble)
{
    const struct
    {
        std::u16string Text;
        double Value;
    } Cases[] = {
        {u"0.1", 0.1},
        {u"2.2250738585072011e-308", 2.2250738585072011e-308},
        {u"9007199254740993", 9007199254740992.0}, // a tie, to even
        // Just above the tie, by a digit far beyond those that are kept.
        {u"9007199254740993." + std::u16string(1000, u'0') + u"1", 9007199254740994.0},
        {u"0." + std::u16string(500, u'0') + u"1e501", 1.0},
    };
    for (const auto& [Text, Value] : Cases) {
        const TNumTextValue Read = ReadNumText(Text, English);
        ASSERT_TRUE(Read.Ok) << Utf8(Text.substr(0, 40));
        EXPECT_EQ(Read.Value, Value) << Utf8(Text.substr(0, 40));
    }
    EXPECT_TRUE(std::signbit(ReadNumText(u"-", English).Value));
}

struct RejectCase
{
    const char* Name;
    const TNumberLocale* Locale;
    std::u16string Text;
    const char* Message;
};

void PrintTo(const RejectCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NumTextRejectTest : public testing::TestWithParam<RejectCase>
{};

TEST_P(NumTextRejectTest, RaisesTheConversionError)
{
    try {
        NumTextToInteger(GetParam().Text, *GetParam().Locale);
        FAIL() << "no error for " << Utf8(GetParam().Text);
    } catch (const EConvertError& Error) {
        EXPECT_STREQ(Error.what(), GetParam().Message);
    }
    const TNumTextValue Read = ReadNumText(GetParam().Text, *GetParam().Locale);
    EXPECT_FALSE(Read.Ok);
    EXPECT_EQ(Read.Message, GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumTextRejectTest,
    testing::Values(
        RejectCase{"DanglingExponent", &English, u"1e", "'1e' is not a valid floating point value"},
        RejectCase{"EnglishPointUnderHungarian", &Hungarian, u"10.9",
                   "'10.9' is not a valid floating point value"},
        RejectCase{"TwoMinusSigns", &English, u"--1", "'--1' is not a valid floating point value"},
        RejectCase{"TwoPoints", &English, u"1.2.3", "'1.2.3' is not a valid floating point value"},
        RejectCase{"LonePoint", &English, u".", "'.' is not a valid floating point value"},
        RejectCase{"Letters", &English, u"abc", "'abc' is not a valid floating point value"},
        RejectCase{"NotANumber", &English, u"nan", "'nan' is not a valid floating point value"},
        RejectCase{"InfinitySpelledOut", &English, u"infinity",
                   "'infinity' is not a valid floating point value"},
        RejectCase{"Overflow", &English, u"1e309", "'1e309' is not a valid floating point value"},
        RejectCase{"Underflow", &English, u"-1e-400",
                   "'-1e-400' is not a valid floating point value"},
        RejectCase{"SpaceInsideInEnglish", &English, u"1 000",
                   "'1 000' is not a valid floating point value"},
        RejectCase{"SpaceGroupOfTwo", &Hungarian, u"1 00",
                   "'1 00' is not a valid floating point value"},
        RejectCase{"SpaceGroupBelowTheLocalesFewest", &Albanian, u"1 234",
                   "'1 234' is not a valid floating point value"},
        RejectCase{"LatinEOutsideCyrillic", &Arabic, u"1e+5",
                   "'1e+5' is not a valid floating point value"},
        RejectCase{"GroupsRemovedBeforeQuoting", &Hungarian, u"1\u00a0000\u00a0x",
                   "'1000x' is not a valid floating point value"},
        RejectCase{"ControlCharactersAreMarked", &English,
                   std::u16string(u"1\0"
                                  u"2",
                                  3),
                   "'1\xEF\xBF\xBD"
                   "2' is not a valid floating point value"},
        RejectCase{"LoneSurrogateAsQuestionMark", &English, u"5" + std::u16string(1, 0xD800),
                   "'5?' is not a valid floating point value"},
        RejectCase{"FortyCharactersAreQuotedWhole", &English, std::u16string(39, u'9') + u'e',
                   "'999999999999999999999999999999999999999e' is not a valid floating point "
                   "value"},
        RejectCase{"LongerTextsAreQuotedByTheirStart", &English,
                   std::u16string(1000000, u'9') + u'e',
                   "'9999999999999999999999999999999999999999\xE2\x80\xA6' is not a valid "
                   "floating point value"},
        RejectCase{"NoSurrogateHalfAtTheCut", &English, std::u16string(39, u'x') + u"\U0001F600",
                   "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xE2\x80\xA6' is not a valid "
                   "floating point value"}),
    [](const testing::TestParamInfo<RejectCase>& Info) { return std::string(Info.param.Name); });

struct TextCase
{
    const char* Name;
    const TNumberLocale* Locale;
    std::u16string Text;
    std::u16string Expected;
};

void PrintTo(const TextCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TidiedNumTextTest : public testing::TestWithParam<TextCase>
{};

TEST_P(TidiedNumTextTest, WritesTheValueBackOrLeavesTheText)
{
    EXPECT_EQ(Utf8(TidiedNumText(GetParam().Text, -1, *GetParam().Locale)),
              Utf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TidiedNumTextTest,
    testing::Values(
        TextCase{"LeadingZeros", &English, u"007", u"7"},
        TextCase{"EmptyIsZero", &English, u"", u"0"},
        TextCase{"LoneMinusIsZero", &English, u"-", u"0"},
        TextCase{"TrailingZerosOfAFraction", &Hungarian, u"2,50", u"2,5"},
        TextCase{"ExponentWrittenOut", &English, u"1e3", u"1000"},
        TextCase{"NativeDigitsBecomeAscii", &Arabic, u"\u061c-\u0661\u066b\u0665", u"-1\u066b5"},
        TextCase{"AtMostFourteenDecimals", &English, u"0.000030517578125", u"0.00003051757813"},
        TextCase{"TinyNegativeKeepsItsSign", &English, u"-1e-20", u"-0"},
        TextCase{"JustBelowTheLimit", &English, u"999999999999999", u"999999999999999"},
        TextCase{"TooLargeToTidy", &English, u"1e15", u"1e15"},
        TextCase{"InfinityStays", &English, u"inf", u"inf"},
        TextCase{"NoNumberStays", &English, u"1e", u"1e"}),
    [](const testing::TestParamInfo<TextCase>& Info) { return std::string(Info.param.Name); });

class PastedNumTextTest : public testing::TestWithParam<TextCase>
{};

TEST_P(PastedNumTextTest, DropsWhatACopiedNumberCarriesAlong)
{
    EXPECT_EQ(Utf8(PastedNumText(GetParam().Text, *GetParam().Locale)), Utf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PastedNumTextTest,
    testing::Values(TextCase{"SurroundingWhiteSpace", &English, u"\t 25\r\n", u"25"},
                    TextCase{"NoBreakSpacesAroundAndBetween", &Hungarian, u"\u00a01\u00a0000\u3000",
                             u"1000"},
                    TextCase{"EnglishThousands", &English, u"1,000.5", u"1000.5"},
                    TextCase{"SpaceInsideStays", &English, u"1 000", u"1 000"},
                    TextCase{"OnlyWhiteSpace", &English, u" \n ", u""}),
    [](const testing::TestParamInfo<TextCase>& Info) { return std::string(Info.param.Name); });

TEST(IsNumTextTest, AcceptsOnlyTheEditsOwnSpelling)
{
    for (const std::u16string Text : {u"", u"-1e5", u"2,5", u"0123456789eE-"})
        EXPECT_TRUE(IsNumText(Text, Hungarian)) << Utf8(Text);
    for (const std::u16string Text : {u"2.5", u"+1", u" 1", u"1\u00a0000", u"\u22121", u"inf"})
        EXPECT_FALSE(IsNumText(Text, Hungarian)) << Utf8(Text);
    EXPECT_TRUE(IsNumText(u"1\u066b5", Arabic));
    EXPECT_FALSE(IsNumText(u"\u0661", Arabic));
}

TEST(FloatToNumTextTest, ShowsPlainDigitsInTheLocale)
{
    const struct
    {
        double Value;
        int Decimals;
        const TNumberLocale* Locale;
        std::u16string Expected;
    } Cases[] = {
        {10, -1, &English, u"10"},
        {10.5, -1, &Hungarian, u"10,5"},
        {1234567, -1, &English, u"1234567"},
        {-0.0, -1, &English, u"0"},
        {0.1, -1, &English, u"0.1"},
        {1.0 / 3, -1, &English, u"0.33333333333333"},
        {1e22, -1, &English, u"10000000000000000000000"},
        {2.5, 2, &English, u"2.50"},
        {2.5, 0, &English, u"3"}, // half away from zero
        {-0.001, 2, &English, u"-0.00"},
        {0.125, 2, &English, u"0.13"},
        {-3, -1, &Arabic, u"-3"},
        {10.5, -1, &Arabic, u"10\u066b5"},
        {-std::numeric_limits<double>::infinity(), -1, &English, u"-inf"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Utf8(FloatToNumText(Case.Value, Case.Decimals, *Case.Locale)),
                  Utf8(Case.Expected))
            << Case.Value << " " << Case.Decimals;
}

TEST(TruncatedCountTest, ClampsWithoutWrapping)
{
    EXPECT_EQ(TruncatedCount(2147483647.5), Max32);
    EXPECT_EQ(TruncatedCount(-2147483648.9), Min32);
    EXPECT_EQ(TruncatedCount(-2147483647.9), -2147483647);
    EXPECT_EQ(TruncatedCount(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
