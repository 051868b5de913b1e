// Feeds arbitrary text through the castle count's integer read and the result,
// with the other three inputs taken from the first byte, through the score
// table. Every outcome must be a table of plain numbers or the conversion error.

#include "econverterror.h"
#include "numtext.h"
#include "score_table.h"

#include <QLocale>
#include <QString>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    static const QLocale English(QLocale::English, QLocale::UnitedStates);
    static const QLocale Hungarian(QLocale::Hungarian, QLocale::Hungary);

    const uint8_t Choices = Data[0];
    const int32_t DifficultyIndex = Choices % DifficultyCount;
    const bool EnemiesDefeated = Choices & 0x08;
    const bool GrailDug = Choices & 0x10;
    const QLocale& Locale = (Choices & 0x20) ? Hungarian : English;
    const QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data + 1),
                                           static_cast<qsizetype>(Size - 1));

    int32_t CastleCount = 0;
    try {
        CastleCount = NumTextToInteger(Text, Locale);
    } catch (const EConvertError& Error) {
        Check(std::string_view(Error.what()).ends_with("' is not a valid floating point value"));
        return 0;
    }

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
