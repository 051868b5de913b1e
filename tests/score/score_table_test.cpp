/*
 * Checks ComputeScoreTable and ScoreRowTexts together: inputs go through the first to a table, and
 * the second turns a row into its score, first day and last day as shown. Fixed examples cover
 * single rows; the other tests cover negative castle counts, the limits of int32_t, neighbouring
 * rows and rejected difficulties. The expected days all fit one rule: MaxDay is Row * (Castles +
 * 5) - 11, MinDay is the day after the previous row's MaxDay but at least 1, and a MaxDay below 1
 * shows as dashes.
 */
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
    // Counted from 1 and used directly as the table index.
    int RowNumber;
    std::array<std::string, ScoreColumnCount> Texts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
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

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Scores are cut, not rounded: FractionDroppedRow3 is 223 base points * 1.3 = 289.9,
// shown as 289. NoCastlesNormalRow3 would span days 0 to 4 and starts at 1 instead; the row before
// it ends on day -1 and shows dashes.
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
    // Enemies defeated, grail not dug: 225 base points in row 1, 196 in row 30.
    const struct
    {
        Difficulty Entry;
        const char* FirstScore;
        const char* LastScore;
    } Difficulties[] = {{Konnyu, "180", "156"},
                        {Normal, "225", "196"},
                        {Nehez, "292", "254"},
                        {Halado, "360", "313"},
                        {Lehetetlen, "450", "392"}};
    // At -5 castles a row spans no days, so MaxDay stays at -11; below that it falls from row to
    // row, so no row reaches day 1.
    for (const int32_t Castles : {-5, -6, -1000}) {
        for (const auto& [Entry, FirstScore, LastScore] : Difficulties) {
            SCOPED_TRACE(testing::Message() << Castles << " castles, difficulty " << Entry);
            const TScoreTable Table = ComputeScoreTable({Castles, Entry, true, false});
            EXPECT_EQ(ScoreRowTexts(Table[1])[0], FirstScore);
            EXPECT_EQ(ScoreRowTexts(Table[ScoreRowCount])[0], LastScore);
            for (int Row = 1; Row <= ScoreRowCount; ++Row) {
                const auto Texts = ScoreRowTexts(Table[Row]);
                EXPECT_EQ(Texts[1], "-") << "row " << Row;
                EXPECT_EQ(Texts[2], "-") << "row " << Row;
            }
        }
    }
}

TEST(ScoreTableTest, ExtremeCastleCountsGiveExactDays)
{
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    constexpr int32_t Least = std::numeric_limits<int32_t>::min();
    const struct
    {
        const char* Name;
        int32_t Castles;
        int Row;
        // 64 bits, as 30 * (2147483647 + 5) - 11 = 64424509549, and even Castles + 5 would
        // overflow an int32_t.
        int64_t MinDay, MaxDay;
    } Rows[] = {{"MostRow1", Most, 1, 1, 2147483641},
                {"MostRow2", Most, 2, 2147483642, 4294967293},
                {"MostRow30", Most, 30, 62277025898, 64424509549},
                {"LeastRow1", Least, 1, 1, -2147483654},
                {"LeastRow30", Least, 30, 1, -64424509301}};
    for (const auto& Case : Rows) {
        // Compares the numbers, not the texts: both Least rows would show only dashes.
        const TScoreRow Row = ComputeScoreTable({Case.Castles, Normal, true, true})[Case.Row];
        EXPECT_EQ(Row.MinDay, Case.MinDay) << Case.Name;
        EXPECT_EQ(Row.MaxDay, Case.MaxDay) << Case.Name;
    }
    const auto Last = ScoreRowTexts(ComputeScoreTable({Most, Normal, true, true})[30]);
    EXPECT_EQ(Last[1], "62277025898");
    EXPECT_EQ(Last[2], "64424509549");
}

TEST(ScoreTableTest, RangesAreAdjacentAndScoresFallByBaseSteps)
{
    // 25 castles make 25 + 5 = 30 days a row.
    const TScoreTable Table = ComputeScoreTable({25, Nehez, false, false});
    // Starts at row 2 because row 1 has no predecessor and is cut short at day 1, leaving it 19
    // days.
    for (int Row = 2; Row <= ScoreRowCount; ++Row) {
        EXPECT_EQ(Table[Row].MinDay, Table[Row - 1].MaxDay + 1) << "row " << Row;
        EXPECT_EQ(Table[Row].MaxDay - Table[Row].MinDay + 1, 30) << "row " << Row;
        // 1.3 per base point: the score falls by 1 or 2, never rises.
        const int Drop = Table[Row - 1].Score - Table[Row].Score;
        EXPECT_TRUE(Drop == 1 || Drop == 2) << "row " << Row;
    }
    // Together with the steps above this fixes every later row: row 2 is days 20 to 49.
    EXPECT_EQ(Table[1].MaxDay, 19);
}

TEST(ScoreTableTest, DifficultyOutsideTheBoxIsRejected)
{
    // The nearest values on either side of the valid indexes, 0 to DifficultyCount - 1.
    EXPECT_THROW(ComputeScoreTable({10, -1, true, true}), std::out_of_range);
    EXPECT_THROW(ComputeScoreTable({10, DifficultyCount, true, true}), std::out_of_range);
}

} // namespace
