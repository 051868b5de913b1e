/*
 * Checks the conversion between the number edit's text and its value in both directions. Tables of
 * texts go through NumTextToInteger, one for texts that give a count and one for texts that raise
 * EConvertError with an exact message. A round trip then writes values with FloatToNumText and
 * reads them back in the locales Qt lists, and the last test pins the written spelling itself.
 */
#include "econverterror.h"
#include "numtext.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Hungarian(QLocale::Hungarian, QLocale::Hungary);

struct ReadCase
{
    const char* Name;
    QLocale Locale;
    QString Text;
    int32_t Expected;
};

// GoogleTest finds this overload by the argument's type and prints the name in its reports instead
// of the bytes of the struct.
void PrintTo(const ReadCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NumTextToIntegerTest : public testing::TestWithParam<ReadCase>
{};

TEST_P(NumTextToIntegerTest, ReadsTheTruncatedValue)
{
    EXPECT_EQ(NumTextToInteger(GetParam().Text, GetParam().Locale), GetParam().Expected);
}

constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();

// Texts with nothing to convert yet, empty or a lone minus, count as 0. Fractions are cut toward
// zero, so -3.7 gives -3, and values outside 32 bits stop at the nearest bound: 1e300 gives
// 2147483647 and -1e12 gives -2147483648. A value just under the top, 2147483646.99, must still be
// truncated and not clamped.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumTextToIntegerTest,
    testing::Values(ReadCase{"Empty", English, "", 0}, ReadCase{"LoneMinus", English, "-", 0},
                    ReadCase{"Plain", English, "10", 10},
                    ReadCase{"EnglishFraction", English, "10.9", 10},
                    ReadCase{"HungarianFraction", Hungarian, "10,9", 10},
                    ReadCase{"NegativeTruncatesUp", English, "-3.7", -3},
                    ReadCase{"MinusHalfIsZero", English, "-0.5", 0},
                    ReadCase{"Exponent", English, "1e3", 1000},
                    ReadCase{"EnglishGrouping", English, "1,234", 1234},
                    ReadCase{"HungarianGrouping", Hungarian, QStringLiteral("1\u00a0234,5"), 1234},
                    ReadCase{"LargestCount", English, "2147483647", Max32},
                    ReadCase{"SmallestCount", English, "-2147483648", Min32},
                    ReadCase{"ElevenDigitsClampUp", English, "99999999999", Max32},
                    ReadCase{"HugeExponentClampsUp", English, "1e300", Max32},
                    ReadCase{"HugeNegativeClampsDown", English, "-1e12", Min32},
                    ReadCase{"JustBelowTheTopTruncates", English, "2147483646.99", 2147483646}),
    [](const testing::TestParamInfo<ReadCase>& Info) { return std::string(Info.param.Name); });

struct RejectCase
{
    const char* Name;
    QLocale Locale;
    QString Text;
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
        NumTextToInteger(GetParam().Text, GetParam().Locale);
        // Reached only when the call returned normally. An exception of another type passes the
        // handler below and fails the test through GoogleTest.
        FAIL() << "no error for " << GetParam().Text.toStdString();
    } catch (const EConvertError& Error) {
        EXPECT_STREQ(Error.what(), GetParam().Message);
    }
}

// The control character case holds a null between 1 and 2, so its length of 3 is given explicitly;
// without it the text would end at the null. Its expected message is split before the 2 because a
// hex escape would otherwise take that digit in. The last two cases mark the quoting limit: 39
// nines and an e make 40 characters and are quoted whole, while a million nines and an e are cut
// after 40 characters and get an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumTextRejectTest,
    testing::Values(
        RejectCase{"DanglingExponent", English, "1e", "'1e' is not a valid floating point value"},
        RejectCase{"EnglishPointUnderHungarian", Hungarian, "10.9",
                   "'10.9' is not a valid floating point value"},
        RejectCase{"TwoMinusSigns", English, "--1", "'--1' is not a valid floating point value"},
        RejectCase{"Letters", English, "abc", "'abc' is not a valid floating point value"},
        RejectCase{"NotANumber", English, "nan", "'nan' is not a valid floating point value"},
        RejectCase{"ControlCharactersAreMarked", English, QString::fromUtf8("1\0002", 3),
                   "'1\xEF\xBF\xBD"
                   "2' is not a valid floating point value"},
        RejectCase{"FortyCharactersAreQuotedWhole", English, QString(39, u'9') + u'e',
                   "'999999999999999999999999999999999999999e' is not a valid floating point "
                   "value"},
        RejectCase{"LongerTextsAreQuotedByTheirStart", English, QString(1000000, u'9') + u'e',
                   "'9999999999999999999999999999999999999999\xE2\x80\xA6' is not a valid "
                   "floating point value"}),
    [](const testing::TestParamInfo<RejectCase>& Info) { return std::string(Info.param.Name); });

// Every locale Qt knows, with the values a user meets: the edit's own text
// reads back as the value, truncated and clamped as a count is.
TEST(NumTextEveryLocaleTest, WrittenTextReadsBackInEveryLocale)
{
    const struct
    {
        double Value;
        int32_t Count;
    } Values[] = {
        {0, 0}, {7, 7}, {-3, -3}, {10.5, 10}, {-2147483648.0, Min32}, {99999999999.0, Max32}};
    const QList<QLocale> Locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against a near-empty list, with which the loop below would pass without testing much.
    ASSERT_GT(Locales.size(), 300);
    for (const QLocale& Locale : Locales) {
        for (const auto& [Value, Count] : Values) {
            const QString Text = FloatToNumText(Value, -1, Locale);
            QString Rest = Text;
            // With the decimal separator gone only ASCII digits and the minus sign may remain,
            // which rules out group separators, exponents and native digits in the written text.
            Rest.remove(Locale.decimalPoint());
            for (const QChar C : Rest)
                ASSERT_TRUE((C >= u'0' && C <= u'9') || C == u'-')
                    << Locale.name().toStdString() << " writes " << Text.toStdString();
            // A conversion error ends the test here, while a wrong count is reported and the loop
            // goes on.
            ASSERT_NO_THROW(EXPECT_EQ(NumTextToInteger(Text, Locale), Count)
                            << Locale.name().toStdString() << " " << Text.toStdString());
        }
    }
}

// A precision of -1 writes no needless zeros, so 10 stays "10", while 2 asks for two decimals and
// turns 2.5 into "2.50". Negative zero loses its sign. Under the Arabic locale digits and minus
// stay ASCII, and only the decimal separator is the locale's own.
TEST(FloatToNumTextTest, ShowsPlainDigitsInTheLocale)
{
    EXPECT_EQ(FloatToNumText(10, -1, English), "10");
    EXPECT_EQ(FloatToNumText(10.5, -1, Hungarian), "10,5");
    EXPECT_EQ(FloatToNumText(1234567, -1, English), "1234567");
    EXPECT_EQ(FloatToNumText(-0.0, -1, English), "0");
    EXPECT_EQ(FloatToNumText(0.1, -1, English), "0.1");
    EXPECT_EQ(FloatToNumText(1.0 / 3, -1, English), "0.33333333333333");
    EXPECT_EQ(FloatToNumText(2.5, 2, English), "2.50");
    const QLocale Arabic(QLocale::Arabic, QLocale::Egypt);
    EXPECT_EQ(FloatToNumText(-3, -1, Arabic), "-3");
    EXPECT_EQ(FloatToNumText(10.5, -1, Arabic), QStringLiteral("10\u066b5"));
}

} // namespace
