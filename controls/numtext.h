#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// Conversions between a numeric edit's text and its value, in a given locale.

// True when the text holds only what a number is written with: ASCII digits,
// minus signs, exponent letters and the locale's decimal separator.
bool IsNumText(const QString& Text, const QLocale& Locale);

// A pasted text without what a copied number carries along: surrounding white
// space and line breaks, and the locale's thousands separators.
QString PastedNumText(const QString& Pasted, const QLocale& Locale);

// Reads the text as a number: thousands separators are dropped, an empty text
// reads as 0 and a lone "-" as -0. Throws EConvertError when the text is no number.
double NumTextToFloat(const QString& Text, const QLocale& Locale);

// As NumTextToFloat, truncated toward zero. Values beyond the 32-bit range are
// clamped to its nearest end, so a huge count never wraps around.
int32_t NumTextToInteger(const QString& Text, const QLocale& Locale);

// Plain ASCII digits with an ASCII minus sign and the locale's decimal
// separator, without grouping or exponent, in every locale. Decimals < 0 shows as many
// decimals as the value has, at most MaxAutoDecimals.
QString FloatToNumText(double Value, int Decimals, const QLocale& Locale);

constexpr int MaxAutoDecimals = 14;
