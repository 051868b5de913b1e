#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The rules of a numeric edit's text, in a given locale: what may be typed or
// pasted, how a text reads as a number and how a number is written back. No Qt:
// the desktop's edit and the web page call the same rules. Texts are UTF-16,
// so that a QString or a JavaScript string comes and goes without loss.

// How a locale writes numbers, as plain data: the desktop reads it from
// QLocale, the page from the browser. The defaults are the C locale's.
struct TNumberLocale
{
    std::u16string DecimalPoint = u".";
    std::u16string GroupSeparator = u","; // may be empty
    // The fewest digits before the first group separator: 2 where a locale
    // writes 1000 without one.
    int GroupMinimum = 1;
    // The digits of the last group before the decimal separator, and of
    // each group before that (India's lakhs: 3 and 2).
    int LeastGroupSize = 3;
    int HigherGroupSize = 3;
    std::u16string MinusSign = u"-";
    std::u16string PlusSign = u"+";
    std::u16string Exponential = u"e";
    // Locales written in Cyrillic also take a Latin or a Cyrillic E as the exponent.
    bool CyrillicExponent = false;
    // The locale's ten digits, zero first; a digit beyond the BMP takes two units.
    std::u16string Digits = u"0123456789";
};

// True when the text holds only what a number is written with: ASCII digits,
// minus signs, exponent letters and the locale's decimal separator.
bool IsNumText(std::u16string_view Text, const TNumberLocale& Locale);

// A pasted text without what a copied number carries along: surrounding white
// space and line breaks, and the locale's thousands separators (and plain
// spaces, where those are no-break spaces).
std::u16string PastedNumText(std::u16string_view Pasted, const TNumberLocale& Locale);

// What reading a text gives: its value, or the message that refuses it.
struct TNumTextValue
{
    bool Ok = false;
    double Value = 0;    // when Ok: never NaN, may be infinite
    std::string Message; // UTF-8, when not Ok
};

// Reads the text as a number: thousands separators are dropped, an empty text
// reads as 0 and a lone "-" as -0. The edit's own spelling (ASCII digits, '-',
// exponent letters and the decimal separator) reads the same in every locale;
// anything else is read as the locale writes numbers, its own digits and signs
// included. Never throws for any text.
TNumTextValue ReadNumText(std::u16string_view Text, const TNumberLocale& Locale);

// The value truncated toward zero; values beyond the 32-bit range are clamped
// to its nearest end, so a huge count never wraps around.
int32_t TruncatedCount(double Value);

// As ReadNumText, throwing EConvertError with the message when the text is no number.
double NumTextToFloat(std::u16string_view Text, const TNumberLocale& Locale);

// As NumTextToFloat, then TruncatedCount.
int32_t NumTextToInteger(std::u16string_view Text, const TNumberLocale& Locale);

// Plain ASCII digits with an ASCII minus sign and the locale's decimal
// separator, without grouping or exponent, in every locale. Decimals < 0 shows as many
// decimals as the value has, at most MaxAutoDecimals.
std::u16string FloatToNumText(double Value, int Decimals, const TNumberLocale& Locale);

constexpr int MaxAutoDecimals = 14;

// The text as the edit tidies it when editing ends ("007" becomes "7"): the
// value written back. A text that is no number, or whose value is infinite or
// too large to have a fraction left, stays as it is.
std::u16string TidiedNumText(std::u16string_view Text, int Decimals, const TNumberLocale& Locale);
