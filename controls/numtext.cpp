#include "numtext.h"

#include "econverterror.h"

#include <cmath>
#include <limits>

namespace {

// A rejected text is quoted whole up to this length; a longer one (a huge
// paste) by its start, so the message box stays narrower than any screen.
constexpr qsizetype MaxQuotedChars = 40;

// The text as the error message quotes it: a control character (a NUL above
// all, which would end the message early) shows as a replacement mark.
QString Quotable(QString Text)
{
    for (QChar& C : Text)
        if (C.category() == QChar::Other_Control)
            C = QChar::ReplacementCharacter;
    if (Text.size() > MaxQuotedChars) {
        qsizetype Cut = MaxQuotedChars;
        if (Text.at(Cut - 1).isHighSurrogate())
            --Cut;
        Text = Text.left(Cut) + QChar(0x2026); // "…"
    }
    return Text;
}

bool IsNumberChar(QChar C)
{
    return (C >= u'0' && C <= u'9') || C == u'-' || C == u'e' || C == u'E';
}

// The text in the C locale's spelling when it holds only ASCII digits, signs,
// exponent letters and the locale's decimal separator; empty otherwise.
QString InCLocaleSpelling(const QString& Text, const QLocale& Locale)
{
    const QString DecimalPoint = Locale.decimalPoint();
    QString Ascii;
    Ascii.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size();) {
        if (QStringView(Text).mid(I).startsWith(DecimalPoint)) {
            Ascii += u'.';
            I += DecimalPoint.size();
            continue;
        }
        const QChar C = Text.at(I);
        if (!IsNumberChar(C))
            return {};
        Ascii += C;
        ++I;
    }
    return Ascii;
}

double ToDouble(const QString& Text, const QLocale& Locale, bool* Ok)
{
    // The edit's own spelling first: it is the same in every locale.
    const QString Ascii = InCLocaleSpelling(Text, Locale);
    if (!Ascii.isEmpty()) {
        QLocale C = QLocale::c();
        C.setNumberOptions(QLocale::RejectGroupSeparator);
        return C.toDouble(Ascii, Ok);
    }
    // Anything else as the locale writes numbers, native digits included.
    return Locale.toDouble(Text, Ok);
}

} // namespace

bool IsNumText(const QString& Text, const QLocale& Locale)
{
    return Text.isEmpty() || !InCLocaleSpelling(Text, Locale).isEmpty();
}

QString PastedNumText(const QString& Pasted, const QLocale& Locale)
{
    QString Text = Pasted.trimmed();
    Text.remove(Locale.groupSeparator());
    return Text;
}

double NumTextToFloat(const QString& Text, const QLocale& Locale)
{
    QString Plain = Text;
    Plain.remove(Locale.groupSeparator());
    if (Plain.isEmpty())
        Plain = QStringLiteral("0");
    else if (Plain == QStringLiteral("-"))
        Plain = QStringLiteral("-0");

    bool Ok = false;
    const double Value = ToDouble(Plain, Locale, &Ok);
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
    // Written in the C locale, then given the locale's decimal separator: the
    // same ASCII digits and minus sign everywhere, which every locale reads back.
    QLocale C = QLocale::c();
    C.setNumberOptions(QLocale::OmitGroupSeparator);
    if (Value == 0)
        Value = 0; // no "-0"
    QString Text;
    if (Decimals >= 0) {
        Text = C.toString(Value, 'f', Decimals);
    } else {
        Text = C.toString(Value, 'f', QLocale::FloatingPointShortest);
        const qsizetype Point = Text.indexOf(u'.');
        if (Point >= 0 && Text.size() - Point - 1 > MaxAutoDecimals) {
            Text = C.toString(Value, 'f', MaxAutoDecimals);
            while (Text.endsWith(u'0'))
                Text.chop(1);
            if (Text.endsWith(u'.'))
                Text.chop(1);
        }
    }
    return Text.replace(u'.', Locale.decimalPoint());
}
