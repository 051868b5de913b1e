#include "numberlocale.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// How the edit read a text with Qt alone: its own spelling in the C
// locale, anything else as the locale reads numbers.
bool QtReads(const QString& Text, const QLocale& Locale, double& Value)
{
    QString Plain = Text;
    Plain.remove(Locale.groupSeparator());
    if (Plain.isEmpty())
        Plain = QStringLiteral("0");
    else if (Plain == QStringLiteral("-"))
        Plain = QStringLiteral("-0");
    bool Ok = false;
    if (IsNumText(ToU16(Plain), NumberLocaleOf(Locale))) {
        QLocale C = QLocale::c();
        C.setNumberOptions(QLocale::RejectGroupSeparator);
        Value = C.toDouble(QString(Plain).replace(Locale.decimalPoint(), QStringLiteral(".")), &Ok);
    } else {
        Value = Locale.toDouble(Plain, &Ok);
    }
    return Ok && !std::isnan(Value);
}

// Every locale Qt knows reads a text as QLocale does: the edit's own spelling
// (edge cases included) and the locale's own, native digits and separators.
TEST(NumberLocaleTest, RulesReadAsQtReadsInEveryLocale)
{
    const QList<QLocale> Locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(Locales.size(), 300);
    const QStringList Spellings = {"",           "-",           "007",         "-3.7",   "1e3",
                                   "-2.5E-1",    "1e",          "--1",         ".",      "5.",
                                   ".5",         "1.2.3",       "1e309",       "1e-400", "4.9e-324",
                                   "2147483647", "-2147483648", "99999999999", "0e99999"};
    const double Values[] = {0, 7, 1234.5, 2147483647, 99999999999.25, 1e-5};
    for (const QLocale& Locale : Locales) {
        const TNumberLocale Marks = NumberLocaleOf(Locale);
        QStringList Texts;
        for (const QString& Spelling : Spellings)
            Texts << QString(Spelling).replace(u'.', Locale.decimalPoint());
        for (const double Value : Values) {
            Texts << Locale.toString(Value, 'f', 2) << Locale.toString(qint64(Value))
                  << Locale.toString(Value, 'f', 2)
                         .replace(Locale.groupSeparator(), QStringLiteral(" "));
        }
        for (const QString& Text : Texts) {
            double Expected = 0;
            const bool Ok = QtReads(Text, Locale, Expected);
            const TNumTextValue Read = ReadNumText(ToU16(Text), Marks);
            ASSERT_EQ(Read.Ok, Ok) << Locale.name().toStdString() << " " << Text.toStdString();
            if (Ok) {
                ASSERT_EQ(Read.Value, Expected)
                    << Locale.name().toStdString() << " " << Text.toStdString();
            }
        }
    }
}

// The edit's own text reads back as the value in every locale, truncated and
// clamped as a count is, and holds nothing but ASCII digits, the minus sign
// and the locale's decimal separator.
TEST(NumberLocaleTest, WrittenTextReadsBackInEveryLocale)
{
    constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
    const struct
    {
        double Value;
        int32_t Count;
    } Values[] = {
        {0, 0}, {7, 7}, {-3, -3}, {10.5, 10}, {-2147483648.0, Min32}, {99999999999.0, Max32}};
    const QList<QLocale> Locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& Locale : Locales) {
        const TNumberLocale Marks = NumberLocaleOf(Locale);
        for (const auto& [Value, Count] : Values) {
            const QString Text = FromU16(FloatToNumText(Value, -1, Marks));
            EXPECT_EQ(Text, QLocale::c()
                                .toString(Value, 'f', QLocale::FloatingPointShortest)
                                .replace(u'.', Locale.decimalPoint()))
                << Locale.name().toStdString();
            const TNumTextValue Read = ReadNumText(ToU16(Text), Marks);
            ASSERT_TRUE(Read.Ok) << Locale.name().toStdString() << " " << Text.toStdString();
            EXPECT_EQ(TruncatedCount(Read.Value), Count)
                << Locale.name().toStdString() << " " << Text.toStdString();
        }
    }
}

} // namespace
