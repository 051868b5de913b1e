/*
 * Checks the number rules from text to count and back: reading, refusing, tidying, pasting,
 * filtering typed characters, formatting and clamping. The suites with parameters draw their rows
 * from the tables in numtext_cases.h and name their tests after them, so most new cases need only
 * a new row there. The remaining tests keep their values beside the checks, since they look at
 * exact doubles, signs of zero or decimal counts that the shared rows have no field for.
 */
#include "econverterror.h"
#include "numtext.h"
#include "numtext_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

std::string Utf8(std::u16string_view Text)
{
    std::string Out;
    for (const char16_t C : Text)
        Out += C < 0x80 ? std::string(1, static_cast<char>(C)) : "\\u" + std::to_string(C);
    return Out;
}

class NumTextToIntegerTest : public testing::TestWithParam<ReadCase>
{};

TEST_P(NumTextToIntegerTest, ReadsTheTruncatedValue)
{
    EXPECT_EQ(NumTextToInteger(GetParam().Text, *GetParam().Locale), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, NumTextToIntegerTest, testing::ValuesIn(ReadCases),
                         [](const testing::TestParamInfo<ReadCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST(ReadNumTextTest, RoundsToTheNearestDouble)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. The row after it differs only in
    // its 1001st decimal, which must still tip the result upwards.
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
        // Compares exactly, without a tolerance, because a neighbouring double is already a
        // failure. Only 40 units are printed, as some texts run to a thousand digits.
        EXPECT_EQ(Read.Value, Value) << Utf8(Text.substr(0, 40));
    }
    // Negative zero equals zero under ==, so only the sign bit shows that the lone minus was kept.
    EXPECT_TRUE(std::signbit(ReadNumText(u"-", English).Value));
}

class NumTextRejectTest : public testing::TestWithParam<RejectCase>
{};

TEST_P(NumTextRejectTest, RaisesTheConversionError)
{
    try {
        NumTextToInteger(GetParam().Text, *GetParam().Locale);
        // Reached only if nothing was thrown. FAIL returns from the test, so the checks below are
        // skipped.
        FAIL() << "no error for " << Utf8(GetParam().Text);
    } catch (const EConvertError& Error) {
        EXPECT_STREQ(Error.what(), GetParam().Message);
    }
    const TNumTextValue Read = ReadNumText(GetParam().Text, *GetParam().Locale);
    EXPECT_FALSE(Read.Ok);
    EXPECT_EQ(Read.Message, GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Texts, NumTextRejectTest, testing::ValuesIn(RejectCases),
                         [](const testing::TestParamInfo<RejectCase>& Info) {
                             return std::string(Info.param.Name);
                         });

class TidiedNumTextTest : public testing::TestWithParam<TextCase>
{};

TEST_P(TidiedNumTextTest, WritesTheValueBackOrLeavesTheText)
{
    // The -1 sets no fixed number of decimals: 2,50 becomes 2,5.
    EXPECT_EQ(Utf8(TidiedNumText(GetParam().Text, -1, *GetParam().Locale)),
              Utf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, TidiedNumTextTest, testing::ValuesIn(TidyCases),
                         [](const testing::TestParamInfo<TextCase>& Info) {
                             return std::string(Info.param.Name);
                         });

class PastedNumTextTest : public testing::TestWithParam<TextCase>
{};

TEST_P(PastedNumTextTest, DropsWhatACopiedNumberCarriesAlong)
{
    EXPECT_EQ(Utf8(PastedNumText(GetParam().Text, *GetParam().Locale)), Utf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, PastedNumTextTest, testing::ValuesIn(PasteCases),
                         [](const testing::TestParamInfo<TextCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST(IsNumTextTest, AcceptsOnlyTheEditsOwnSpelling)
{
    // Characters are judged, not the number they form: "0123456789eE-" passes although it can't be
    // read as a number.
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
        // -1 writes as many decimals as the value needs, up to fourteen; 0 or more is a fixed
        // count, so 2.5 with 2 gives "2.50".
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
    // Rounding would give Min32 here; truncation moves towards zero and stays one above it.
    EXPECT_EQ(TruncatedCount(-2147483647.9), -2147483647);
    // NaN lies neither above nor below the limits, so clamping alone can't settle it, and
    // converting it to an integer would be undefined.
    EXPECT_EQ(TruncatedCount(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
