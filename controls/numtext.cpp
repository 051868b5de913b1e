#include "numtext.h"

#include "econverterror.h"

#include <cmath>
#include <limits>

namespace {

// The text as the error message quotes it: a control character (a NUL above
// all, which would end the message early) shows as a replacement mark.
QString Quotable(QString Text)
{
    for (QChar& C : Text)
        if (C.category() == QChar::Other_Control)
            C = QChar::ReplacementCharacter;
    return Text;
}

} // namespace

double NumTextToFloat(const QString& Text, const QLocale& Locale)
{
    QString Plain = Text;
    Plain.remove(Locale.groupSeparator());
    if (Plain.isEmpty())
        Plain = QStringLiteral("0");
    else if (Plain == QStringLiteral("-"))
        Plain = QStringLiteral("-0");

    bool Ok = false;
    const double Value = Locale.toDouble(Plain, &Ok);
    if (!Ok || std::isnan(Value)) {
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                .arg(Quotable(Plain))
                                .toStdString());
    }
    return Value;
}

int32_t NumTextToInteger(const QString& Text, const QLocale& Locale)
{
    using Limits = std::numeric_limits<int32_t>;
    const double Whole = std::trunc(NumTextToFloat(Text, Locale));
    // Casting a double outside the target range is undefined, so clamp first.
    if (Whole <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (Whole >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<int32_t>(Whole);
}

QString FloatToNumText(double Value, int Decimals, const QLocale& Locale)
{
    QLocale Plain = Locale;
    Plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (Value == 0)
        Value = 0; // no "-0"
    if (Decimals >= 0)
        return Plain.toString(Value, 'f', Decimals);

    QString Text = Plain.toString(Value, 'f', QLocale::FloatingPointShortest);
    const qsizetype Point = Text.indexOf(Plain.decimalPoint());
    if (Point < 0 || Text.size() - Point - 1 <= MaxAutoDecimals)
        return Text;

    Text = Plain.toString(Value, 'f', MaxAutoDecimals);
    while (Text.endsWith(Plain.zeroDigit()))
        Text.chop(1);
    if (Text.endsWith(Plain.decimalPoint()))
        Text.chop(Plain.decimalPoint().size());
    return Text;
}
