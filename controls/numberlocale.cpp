#include "numberlocale.h"

TNumberLocale NumberLocaleOf(const QLocale& Locale)
{
    TNumberLocale Marks;
    Marks.DecimalPoint = ToU16(Locale.decimalPoint());
    Marks.GroupSeparator = ToU16(Locale.groupSeparator());
    Marks.GroupMinimum = Locale.toString(1000).contains(Locale.groupSeparator()) ? 1 : 2;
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
