#include "difficulties.h"
#include "score_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

struct RowCase
{
    const char* Name;
    TScoreInputs Inputs;
    int RowNumber;
    std::array<std::string, 3> Texts;
};

void PrintTo(const RowCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ScoreRowTextsTest : public testing::TestWithParam<RowCase>
{};

TEST_P(ScoreRowTextsTest, RowShowsExpectedTexts)
{
    const RowCase& Case = GetParam();
    const TScoreTable Table = ComputeScoreTable(Case.Inputs);
    EXPECT_EQ(ScoreRowTexts(Table[Case.RowNumber]), Case.Texts);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ScoreRowTextsTest,
    testing::Values(
        RowCase{"StartRow1", {10, Lehetetlen, true, true}, 1, {"500", "1", "4"}},
        RowCase{"StartRow2", {10, Lehetetlen, true, true}, 2, {"498", "5", "19"}},
        RowCase{"StartRow3", {10, Lehetetlen, true, true}, 3, {"496", "20", "34"}},
        RowCase{"StartRow30", {10, Lehetetlen, true, true}, 30, {"442", "425", "439"}},
        RowCase{"NoCastlesNormalRow1", {0, Normal, false, false}, 1, {"200", "-", "-"}},
        RowCase{"NoCastlesNormalRow2", {0, Normal, false, false}, 2, {"199", "-", "-"}},
        RowCase{"NoCastlesNormalRow3", {0, Normal, false, false}, 3, {"198", "1", "4"}},
        RowCase{"NoCastlesNormalRow4", {0, Normal, false, false}, 4, {"197", "5", "9"}},
        RowCase{"NoCastlesNormalRow30", {0, Normal, false, false}, 30, {"171", "135", "139"}},
        RowCase{"LastDayZeroHasNoRange", {6, Konnyu, true, false}, 1, {"180", "-", "-"}},
        RowCase{"FirstRangeStartsAtDayOne", {6, Konnyu, true, false}, 2, {"179", "1", "11"}},
        RowCase{"FractionDroppedRow1", {1, Nehez, false, true}, 1, {"292", "-", "-"}},
        RowCase{"FractionDroppedRow2", {1, Nehez, false, true}, 2, {"291", "1", "1"}},
        RowCase{"FractionDroppedRow3", {1, Nehez, false, true}, 3, {"289", "2", "7"}},
        RowCase{"OneDayRange", {7, Halado, true, true}, 1, {"400", "1", "1"}},
        RowCase{"HighFractionDropped", {7, Halado, true, true}, 3, {"396", "14", "25"}},
        RowCase{"UncheckedEnemies", {10, Lehetetlen, false, true}, 1, {"450", "1", "4"}},
        RowCase{"NormalRow30", {10, Normal, true, true}, 30, {"221", "425", "439"}}),
    [](const testing::TestParamInfo<RowCase>& Info) { return std::string(Info.param.Name); });

TEST(ScoreTableTest, NegativeCastlesShowScoresButNoDays)
{
    for (int32_t Castles : {-5, -6, -1000}) {
        for (int Difficulty = 0; Difficulty < DifficultyCount; ++Difficulty) {
            const TScoreTable Table = ComputeScoreTable({Castles, Difficulty, true, false});
            for (int Row = 1; Row <= ScoreRowCount; ++Row) {
                const auto Texts = ScoreRowTexts(Table[Row]);
                const auto Expected = std::to_string(
                    (225 - Row + 1) * DifficultyFactors[static_cast<size_t>(Difficulty)] / 10000);
                EXPECT_EQ(Texts[0], Expected) << Castles << " castles, row " << Row;
                EXPECT_EQ(Texts[1], "-");
                EXPECT_EQ(Texts[2], "-");
            }
        }
    }
}

TEST(ScoreTableTest, ExtremeCastleCountsGiveExactDays)
{
    for (int32_t Castles :
         {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        const TScoreTable Table = ComputeScoreTable({Castles, Normal, true, true});
        const int64_t Step = static_cast<int64_t>(Castles) + 5;
        for (int Row = 1; Row <= ScoreRowCount; ++Row) {
            const int64_t MaxDay = -11 + Row * Step;
            const int64_t PrevMaxDay = -11 + (Row - 1) * Step;
            EXPECT_EQ(Table[Row].MaxDay, MaxDay) << Castles << " castles, row " << Row;
            EXPECT_EQ(Table[Row].MinDay, PrevMaxDay > 0 ? PrevMaxDay + 1 : 1);
        }
    }
    const auto Last = ScoreRowTexts(
        ComputeScoreTable({std::numeric_limits<int32_t>::max(), Normal, true, true})[30]);
    EXPECT_EQ(Last[1], "62277025898");
    EXPECT_EQ(Last[2], "64424509549");
}

TEST(ScoreTableTest, RangesAreAdjacentAndScoresFallByBaseSteps)
{
    const TScoreTable Table = ComputeScoreTable({25, Nehez, false, false});
    for (int Row = 2; Row <= ScoreRowCount; ++Row) {
        EXPECT_EQ(Table[Row].MinDay, Table[Row - 1].MaxDay + 1) << "row " << Row;
        EXPECT_EQ(Table[Row].MaxDay - Table[Row].MinDay + 1, 30) << "row " << Row;
        // 1.3 per base point: the score falls by 1 or 2, never rises.
        const int Drop = Table[Row - 1].Score - Table[Row].Score;
        EXPECT_TRUE(Drop == 1 || Drop == 2) << "row " << Row;
    }
    EXPECT_EQ(Table[1].MaxDay, 19);
}

TEST(ScoreTableTest, DifficultyOutsideTheBoxIsRejected)
{
    EXPECT_THROW(ComputeScoreTable({10, -1, true, true}), std::out_of_range);
    EXPECT_THROW(ComputeScoreTable({10, DifficultyCount, true, true}), std::out_of_range);
}

} // namespace
