/*
 * Works out the thirty rows of the score table from one set of inputs and turns a row into the
 * texts of its cells. Two running values pass from row to row, a base score that drops by one and
 * the last day reached, so the rows must be filled in order from 1 up.
 */
#include "score_table.h"

namespace {

constexpr int64_t FactorScale = 10000;
constexpr int32_t PlainBaseScore = 200;
constexpr int32_t BonusScore = 25;
constexpr int64_t DaysBeforeFirstRange = -11;
constexpr int64_t DaysAddedToCastles = 5;

} // namespace

TScoreTable ComputeScoreTable(const TScoreInputs& Inputs)
{
    const int64_t Factor = DifficultyFactors.at(static_cast<size_t>(Inputs.DifficultyIndex));
    // One point of base score covers this many days.
    const int64_t DayStep = int64_t{Inputs.CastleCount} + DaysAddedToCastles;

    int64_t BaseScore = PlainBaseScore;
    if (Inputs.EnemiesDefeated)
        BaseScore += BonusScore;
    if (Inputs.GrailDug)
        BaseScore += BonusScore;

    TScoreTable Table;
    int64_t Prev = DaysBeforeFirstRange;
    for (int Row = 1; Row <= ScoreRowCount; ++Row) {
        TScoreRow& Current = Table[Row];
        // Integer division truncates: the fraction is dropped, never rounded.
        Current.Score = static_cast<uint16_t>(BaseScore * Factor / FactorScale);
        // With no castles a step is 5 days, so Prev runs -11, -6, -1, 4, 9: rows 1 and 2 end
        // before day 1 and have no range, row 3 covers days 1 to 4 and row 4 days 5 to 9.
        Current.MinDay = Prev > 0 ? Prev + 1 : 1;
        Prev += DayStep;
        Current.MaxDay = Prev;
        --BaseScore;
    }
    return Table;
}

std::array<std::string, ScoreColumnCount> ScoreRowTexts(const TScoreRow& Row)
{
    std::string Score = std::to_string(Row.Score);
    if (Row.MaxDay <= 0)
        return {std::move(Score), NoDayRangeText, NoDayRangeText};
    return {std::move(Score), std::to_string(Row.MinDay), std::to_string(Row.MaxDay)};
}
