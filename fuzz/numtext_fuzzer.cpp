// Feeds arbitrary text through the castle count's rules (numtext/, no Qt) and
// the count, with the other three inputs and the locale taken from the first
// byte, through the score table. Every outcome must be a table of plain
// numbers or the conversion error, and the rules must agree with each other.

#include "econverterror.h"
#include "numtext.h"
#include "score_table.h"
#include "utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsPlainNumber(std::string_view Text)
{
    if (Text.empty() || (Text.size() > 1 && Text.front() == '0'))
        return false;
    for (const char C : Text)
        if (C < '0' || C > '9')
            return false;
    return true;
}

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

// The bytes as UTF-16 code units, two a unit, so that lone surrogates and
// every other unit a QString or a JavaScript string may hold are tried.
std::u16string Units(const uint8_t* Data, size_t Size)
{
    std::u16string Text;
    for (size_t I = 0; I + 1 < Size; I += 2)
        Text += static_cast<char16_t>(Data[I] | (Data[I + 1] << 8));
    return Text;
}

const TNumberLocale English{};
const TNumberLocale Hungarian{.DecimalPoint = u",", .GroupSeparator = u"\u00a0"};
const TNumberLocale Arabic{.DecimalPoint = u"\u066b",
                           .GroupSeparator = u"\u066c",
                           .MinusSign = u"\u061c-",
                           .PlusSign = u"\u061c+",
                           .Exponential = u"\u0623\u0633",
                           .Digits =
                               u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"};
const TNumberLocale Swiss{.GroupSeparator = u"\u2019"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const uint8_t Choices = Data[0];
    const int32_t DifficultyIndex = Choices % DifficultyCount;
    const bool EnemiesDefeated = Choices & 0x08;
    const bool GrailDug = Choices & 0x10;
    const TNumberLocale* const Locales[] = {&English, &Hungarian, &Arabic, &Swiss};
    const TNumberLocale& Locale = *Locales[(Choices >> 5) & 3];
    const std::u16string Text =
        (Choices & 0x80)
            ? Units(Data + 1, Size - 1)
            : FromUtf8(std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));

    const TNumTextValue Read = ReadNumText(Text, Locale);
    const std::u16string Tidied = TidiedNumText(Text, -1, Locale);
    if (!Read.Ok) {
        Check(std::string_view(Read.Message).ends_with("' is not a valid floating point value"));
        Check(Tidied == Text);
        return 0;
    }
    Check(Read.Message.empty() && !std::isnan(Read.Value));
    // A tidied text is the edit's own spelling, and a number.
    if (Tidied != Text)
        Check(IsNumText(Tidied, Locale) && ReadNumText(Tidied, Locale).Ok);
    // What a paste leaves of a number is still that number.
    const TNumTextValue Pasted = ReadNumText(PastedNumText(Text, Locale), Locale);
    Check(Pasted.Ok && Pasted.Value == Read.Value);
    const int32_t CastleCount = TruncatedCount(Read.Value);

    const TScoreTable Table =
        ComputeScoreTable({CastleCount, DifficultyIndex, EnemiesDefeated, GrailDug});
    for (int Row = 1; Row <= ScoreRowCount; ++Row) {
        const auto Texts = ScoreRowTexts(Table[Row]);
        Check(IsPlainNumber(Texts[0]));
        const bool NoRange = Texts[1] == "-";
        Check(NoRange == (Texts[2] == "-"));
        if (!NoRange) {
            Check(IsPlainNumber(Texts[1]) && IsPlainNumber(Texts[2]));
            Check(Table[Row].MinDay <= Table[Row].MaxDay);
        }
        if (Row > 1)
            Check(Table[Row].Score <= Table[Row - 1].Score);
    }
    return 0;
}
