#pragma once

#include <array>
#include <cstdint>
#include <string>

// The score table of the calculator: pure computation, no state, no Qt.

// The four inputs of one computation, as the user sets them in the window.
struct TScoreInputs
{
    int32_t CastleCount;
    int32_t DifficultyIndex; // 0 to 4, an index into DifficultyFactors
    bool EnemiesDefeated;
    bool GrailDug;

    friend bool operator==(const TScoreInputs&, const TScoreInputs&) = default;
};

// One row of the table. The day bounds are 64-bit so that every 32-bit castle
// count gives exact day numbers.
struct TScoreRow
{
    uint16_t Score;
    int64_t MinDay;
    int64_t MaxDay; // 0 or less: the row has no day range

    friend bool operator==(const TScoreRow&, const TScoreRow&) = default;
};

constexpr int ScoreRowCount = 30;
// Score, first day, last day.
constexpr int ScoreColumnCount = 3;
constexpr int DifficultyCount = 5;

// The thirty rows, numbered 1 to 30 like the grid rows that show them.
class TScoreTable
{
public:
    const TScoreRow& operator[](int RowNumber) const { return FRows.at(RowNumber - 1); }
    TScoreRow& operator[](int RowNumber) { return FRows.at(RowNumber - 1); }

    friend bool operator==(const TScoreTable&, const TScoreTable&) = default;

private:
    std::array<TScoreRow, ScoreRowCount> FRows{};
};

// Difficulty coefficients in ten-thousandths, in the order of the difficulty box:
// "Könnyű" 0.8, "Normál" 1.0, "Nehéz" 1.3, "Haladó" 1.6, "Lehetetlen" 2.0.
inline constexpr std::array<int64_t, DifficultyCount> DifficultyFactors{8000, 10000, 13000, 16000,
                                                                        20000};

// Inputs.DifficultyIndex must lie in 0 to 4; any other index throws std::out_of_range.
TScoreTable ComputeScoreTable(const TScoreInputs& Inputs);

// What a day cell shows for a row without a day range.
inline constexpr const char* NoDayRangeText = "-";

// The row's cell texts in column order (score, first day, last day), UTF-8.
std::array<std::string, ScoreColumnCount> ScoreRowTexts(const TScoreRow& Row);
