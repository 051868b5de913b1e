#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// Conversions between a numeric edit's text and its value, in a given locale.

// Reads the text as a number: thousands separators are dropped, an empty text
// reads as 0 and a lone "-" as -0. Throws EConvertError when the text is no number.
double NumTextToFloat(const QString& Text, const QLocale& Locale);

// As NumTextToFloat, truncated toward zero. Values beyond the 32-bit range are
// clamped to its nearest end, so a huge count never wraps around.
int32_t NumTextToInteger(const QString& Text, const QLocale& Locale);

// Plain digits without grouping or exponent. Decimals < 0 shows as many
// decimals as the value has, at most MaxAutoDecimals.
QString FloatToNumText(double Value, int Decimals, const QLocale& Locale);

constexpr int MaxAutoDecimals = 14;
