#include "numberlocale.h"

#include <algorithm>

namespace {

TNumberLocale ReadNumberLocale(const QLocale& Locale)
{
    TNumberLocale Marks;
    Marks.DecimalPoint = ToU16(Locale.decimalPoint());
    Marks.GroupSeparator = ToU16(Locale.groupSeparator());
    Marks.GroupMinimum = Locale.toString(1000).contains(Locale.groupSeparator()) ? 1 : 2;
    // The group sizes as the locale writes a long number: its last group and the one before.
    if (!Locale.groupSeparator().isEmpty()) {
        const QStringList Groups =
            Locale.toString(Q_INT64_C(1234567890123)).split(Locale.groupSeparator());
        const qsizetype DigitUnits = std::max<qsizetype>(1, Locale.zeroDigit().size());
        if (Groups.size() >= 3) {
            Marks.LeastGroupSize =
                static_cast<int>(Groups.at(Groups.size() - 1).size() / DigitUnits);
            Marks.HigherGroupSize =
                static_cast<int>(Groups.at(Groups.size() - 2).size() / DigitUnits);
        }
    }
    Marks.MinusSign = ToU16(Locale.negativeSign());
    Marks.PlusSign = ToU16(Locale.positiveSign());
    Marks.Exponential = ToU16(Locale.exponential());
    Marks.CyrillicExponent = Locale.script() == QLocale::CyrillicScript;
    // Each digit as the locale writes it: not every script's ten digits follow
    // each other in Unicode.
    Marks.Digits.clear();
    for (int Digit = 0; Digit <= 9; ++Digit)
        Marks.Digits += ToU16(Locale.toString(Digit));
    return Marks;
}

} // namespace

const TNumberLocale& NumberLocaleOf(const QLocale& Locale)
{
    // Every key press asks: the marks are read again only for another locale.
    thread_local QLocale Last = QLocale::c();
    thread_local TNumberLocale Marks = ReadNumberLocale(Last);
    if (Locale != Last) {
        Marks = ReadNumberLocale(Locale);
        Last = Locale;
    }
    return Marks;
}
