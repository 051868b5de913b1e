/*
 * Pairs input texts with the results the number rules must give, under locales that differ in
 * decimal points, group marks, signs, digits and exponents. The rows point at the locale
 * constants, so those stand first, then the row types, then the tables. In numtext_test.cpp a
 * table feeds one parameterized suite, and a row becomes one test. tests/web/native_answers.cpp
 * takes only the texts and runs every one of them under all of CaseLocales, so a new row adds
 * seven lines of rule answers there.
 */
#pragma once

// The cases of the castle count's rules: the rules' tests check them, and the
// web module's test compares the module's answers for them with the native
// build's.

#include "numtext.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

// Locales as the desktop and the page hand them over, with the marks that
// set them apart: a decimal comma and no-break space groups, Arabic's own
// digits and signs that carry a direction mark, a locale that groups only
// from five digits on, and one written in Cyrillic.
inline const TNumberLocale English{};
// A plain space may stand for the no-break one: "12 345 678" reads as 12345678, but "1 00" is
// refused because its last group has only two digits.
inline const TNumberLocale Hungarian{.DecimalPoint = u",", .GroupSeparator = u"\u00a0"};
// The signs and the exponent are two UTF-16 units long, so they have to be matched as strings.
// Digits lists zero to nine in order, a digit's place being its value: U+0661 U+0660 U+066B U+0669
// after the minus is -10.9, which counts as -10.
inline const TNumberLocale Arabic{
    .DecimalPoint = u"\u066b",
    .GroupSeparator = u"\u066c",
    .MinusSign = u"\u061c-",
    .PlusSign = u"\u061c+",
    .Exponential = u"\u0623\u0633",
    .Digits = u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"};
// With GroupMinimum 2 the cases refuse "1 234", where a single digit stands before the space, and
// read "1234 567" as 1234567.
inline const TNumberLocale Albanian{
    .DecimalPoint = u",", .GroupSeparator = u"\u00a0", .GroupMinimum = 2, .Exponential = u"E"};
// Exponential is the capital letter, yet the CyrillicE case writes the small U+0435 and still
// expects 2000. The Latin "+2E3" has to read as 2000 here too, while Arabic, without
// CyrillicExponent, refuses "1e+5".
inline const TNumberLocale Ukrainian{.DecimalPoint = u",",
                                     .GroupSeparator = u"\u00a0",
                                     .Exponential = u"\u0415",
                                     .CyrillicExponent = true};
// India's groups (the last of three digits, those before it of two), here
// set apart by no-break spaces.
inline const TNumberLocale Lakhs{
    .GroupSeparator = u"\u00a0", .LeastGroupSize = 3, .HigherGroupSize = 2};
// Digits beyond the BMP, two UTF-16 units each (Mathematical Monospace).
inline const TNumberLocale Monospace{.Digits =
                                         u"\U0001D7F6\U0001D7F7\U0001D7F8\U0001D7F9\U0001D7FA"
                                         u"\U0001D7FB\U0001D7FC\U0001D7FD\U0001D7FE\U0001D7FF"};

// Values past this end are clamped, not refused: "99999999999" and even "1e300" give Max32. Only a
// text beyond the range of a double, such as "1e309", is an error.
inline constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
// Its magnitude is one more than that of Max32, so "-2147483648" is read exactly, while "-1e12" is
// clamped to it.
inline constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();

// A text that must be accepted. The value is cut towards zero and then held within 32 bits, so
// "-3.7" expects -3 and "25E-1", which is 2.5, expects 2.
struct ReadCase
{
    // Ends up as the last part of the GoogleTest name, so it must be unique within its table and
    // consist of ASCII letters, digits or underscores.
    const char* Name;
    // Not owned. It points at a constant above, which lives as long as the program, so copies of
    // the row stay valid.
    const TNumberLocale* Locale;
    // A string object and not a literal's pointer, since some texts are put together at run time,
    // such as the one with 900 nines after the point.
    std::u16string Text;
    // Zero also stands for texts without any digit that are accepted while someone is typing: the
    // empty one and a lone "-".
    int32_t Expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Without it a failure would show the row as raw bytes.
inline void PrintTo(const ReadCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// A text that must be refused, by an exception from NumTextToInteger and by a result with Ok unset
// from ReadNumText, both with the same Message.
struct RejectCase
{
    const char* Name;
    const TNumberLocale* Locale;
    // May hold a null character. That row passes the length 3, because a constructor taking only
    // the pointer would stop at the null, and it splits the literal, because "\02" would be a
    // single octal escape.
    std::u16string Text;
    // UTF-8 without a closing full stop, compared byte for byte. The quoted text has its group
    // marks removed, a control character turned into U+FFFD and a lone surrogate into "?". Beyond
    // forty UTF-16 units it is cut and ends in an ellipsis, one unit earlier if the cut would
    // split a surrogate pair.
    const char* Message;
};

inline void PrintTo(const RejectCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Serves two tables with different rules: TidyCases expects what TidiedNumText returns, PasteCases
// what PastedNumText does. In both, a text the rule can't improve comes back unchanged, such as
// "1e" or the English "1 000".
struct TextCase
{
    const char* Name;
    const TNumberLocale* Locale;
    std::u16string Text;
    // Tidied numbers keep the locale's decimal point but use ASCII digits and minus.
    // "999999999999999" is still written out, while "1e15" stays as typed. Fourteen decimals are
    // the most: 0.000030517578125 ends in a tie at the fifteenth and becomes 0.00003051757813.
    std::u16string Expected;
};

inline void PrintTo(const TextCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Texts that are numbers, and the count each reads as.
inline const ReadCase ReadCases[] = {
    ReadCase{"Empty", &English, u"", 0},
    ReadCase{"LoneMinus", &English, u"-", 0},
    ReadCase{"Plain", &English, u"10", 10},
    ReadCase{"EnglishFraction", &English, u"10.9", 10},
    ReadCase{"HungarianFraction", &Hungarian, u"10,9", 10},
    ReadCase{"NegativeTruncatesUp", &English, u"-3.7", -3},
    ReadCase{"MinusHalfIsZero", &English, u"-0.5", 0},
    ReadCase{"Exponent", &English, u"1e3", 1000},
    ReadCase{"CapitalExponentWithSign", &English, u"25E-1", 2},
    ReadCase{"PointWithoutFraction", &English, u"5.", 5},
    ReadCase{"FractionWithoutInteger", &English, u"-.5e1", -5},
    ReadCase{"EnglishGrouping", &English, u"1,234", 1234},
    ReadCase{"HungarianGrouping", &Hungarian, u"1\u00a0234,5", 1234},
    ReadCase{"SpaceForANoBreakSpaceGroup", &Hungarian, u"12 345 678", 12345678},
    ReadCase{"SpaceGroupsFromTheLocalesFewestDigits", &Albanian, u"1234 567", 1234567},
    ReadCase{"SpaceGroupsOfTheLocalesSizes", &Lakhs, u"12 34 567.5", 1234567},
    ReadCase{"SurroundingSpaceOfALocaleSpelling", &English, u" +7\t", 7},
    ReadCase{"TypographicMinus", &English, u"\u22123", -3},
    ReadCase{"ArabicDigitsAndSigns", &Arabic, u"\u061c-\u0661\u0660\u066b\u0669", -10},
    ReadCase{"ArabicExponent", &Arabic, u"\u0662\u0623\u0633\u0663", 2000},
    ReadCase{"DigitsBeyondTheBmp", &Monospace, u"\U0001D7F7\U0001D7F6", 10},
    ReadCase{"CyrillicE", &Ukrainian, u"2\u04353", 2000},
    ReadCase{"LatinEInCyrillic", &Ukrainian, u"+2E3", 2000},
    ReadCase{"Infinity", &English, u"Inf", Max32},
    ReadCase{"NegativeInfinity", &English, u"-INF", Min32},
    ReadCase{"LargestCount", &English, u"2147483647", Max32},
    ReadCase{"SmallestCount", &English, u"-2147483648", Min32},
    ReadCase{"ElevenDigitsClampUp", &English, u"99999999999", Max32},
    ReadCase{"HugeExponentClampsUp", &English, u"1e300", Max32},
    ReadCase{"HugeNegativeClampsDown", &English, u"-1e12", Min32},
    ReadCase{"LargestDouble", &English, u"1.7976931348623157e308", Max32},
    ReadCase{"SmallestSubnormal", &English, u"-4.9e-324", 0},
    ReadCase{"ZeroWithAHugeExponent", &English, u"0e99999999999999999999", 0},
    ReadCase{"JustBelowTheTopTruncates", &English, u"2147483646.99", 2147483646},
    ReadCase{"ManyDigitsAfterThePoint", &English,
             u"2147483647." + std::u16string(900, u'9') + u"e0", Max32}};

// Texts that are no number, and the message that refuses each.
inline const RejectCase RejectCases[] = {
    RejectCase{"DanglingExponent", &English, u"1e", "'1e' is not a valid floating point value"},
    RejectCase{"EnglishPointUnderHungarian", &Hungarian, u"10.9",
               "'10.9' is not a valid floating point value"},
    RejectCase{"TwoMinusSigns", &English, u"--1", "'--1' is not a valid floating point value"},
    RejectCase{"TwoPoints", &English, u"1.2.3", "'1.2.3' is not a valid floating point value"},
    RejectCase{"LonePoint", &English, u".", "'.' is not a valid floating point value"},
    RejectCase{"Letters", &English, u"abc", "'abc' is not a valid floating point value"},
    RejectCase{"NotANumber", &English, u"nan", "'nan' is not a valid floating point value"},
    RejectCase{"InfinitySpelledOut", &English, u"infinity",
               "'infinity' is not a valid floating point value"},
    RejectCase{"Overflow", &English, u"1e309", "'1e309' is not a valid floating point value"},
    RejectCase{"Underflow", &English, u"-1e-400", "'-1e-400' is not a valid floating point value"},
    RejectCase{"SpaceInsideInEnglish", &English, u"1 000",
               "'1 000' is not a valid floating point value"},
    RejectCase{"SpaceGroupOfTwo", &Hungarian, u"1 00",
               "'1 00' is not a valid floating point value"},
    RejectCase{"SpaceGroupBelowTheLocalesFewest", &Albanian, u"1 234",
               "'1 234' is not a valid floating point value"},
    RejectCase{"SpaceGroupsOfOtherSizes", &Lakhs, u"1 234 567",
               "'1 234 567' is not a valid floating point value"},
    RejectCase{"LatinEOutsideCyrillic", &Arabic, u"1e+5",
               "'1e+5' is not a valid floating point value"},
    RejectCase{"GroupsRemovedBeforeQuoting", &Hungarian, u"1\u00a0000\u00a0x",
               "'1000x' is not a valid floating point value"},
    RejectCase{"ControlCharactersAreMarked", &English,
               std::u16string(u"1\0"
                              u"2",
                              3),
               "'1\xEF\xBF\xBD"
               "2' is not a valid floating point value"},
    RejectCase{"LoneSurrogateAsQuestionMark", &English, u"5" + std::u16string(1, 0xD800),
               "'5?' is not a valid floating point value"},
    RejectCase{"FortyCharactersAreQuotedWhole", &English, std::u16string(39, u'9') + u'e',
               "'999999999999999999999999999999999999999e' is not a valid floating point "
               "value"},
    RejectCase{"LongerTextsAreQuotedByTheirStart", &English, std::u16string(1000000, u'9') + u'e',
               "'9999999999999999999999999999999999999999\xE2\x80\xA6' is not a valid "
               "floating point value"},
    RejectCase{"NoSurrogateHalfAtTheCut", &English, std::u16string(39, u'x') + u"\U0001F600",
               "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xE2\x80\xA6' is not a valid "
               "floating point value"}};

// Texts and what the edit shows once editing ends.
inline const TextCase TidyCases[] = {
    TextCase{"LeadingZeros", &English, u"007", u"7"},
    TextCase{"EmptyIsZero", &English, u"", u"0"},
    TextCase{"LoneMinusIsZero", &English, u"-", u"0"},
    TextCase{"TrailingZerosOfAFraction", &Hungarian, u"2,50", u"2,5"},
    TextCase{"ExponentWrittenOut", &English, u"1e3", u"1000"},
    TextCase{"NativeDigitsBecomeAscii", &Arabic, u"\u061c-\u0661\u066b\u0665", u"-1\u066b5"},
    TextCase{"AtMostFourteenDecimals", &English, u"0.000030517578125", u"0.00003051757813"},
    TextCase{"TinyNegativeKeepsItsSign", &English, u"-1e-20", u"-0"},
    TextCase{"JustBelowTheLimit", &English, u"999999999999999", u"999999999999999"},
    TextCase{"TooLargeToTidy", &English, u"1e15", u"1e15"},
    TextCase{"InfinityStays", &English, u"inf", u"inf"},
    TextCase{"NoNumberStays", &English, u"1e", u"1e"}};

// Pasted texts and what the edit inserts of each.
inline const TextCase PasteCases[] = {
    TextCase{"SurroundingWhiteSpace", &English, u"\t 25\r\n", u"25"},
    TextCase{"NoBreakSpacesAroundAndBetween", &Hungarian, u"\u00a01\u00a0000\u3000", u"1000"},
    TextCase{"SpacesForNoBreakSpaces", &Hungarian, u"1 234 567", u"1234567"},
    TextCase{"EnglishThousands", &English, u"1,000.5", u"1000.5"},
    TextCase{"SpaceInsideStays", &English, u"1 000", u"1 000"},
    TextCase{"OnlyWhiteSpace", &English, u" \n ", u""}};

// The locales the cases are read in besides their own.
inline const TNumberLocale* const CaseLocales[] = {&English,   &Hungarian, &Arabic,   &Albanian,
                                                   &Ukrainian, &Lakhs,     &Monospace};
