#include "score_table.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ComputeScoreTable(benchmark::State& State)
{
    TScoreInputs Inputs{10, 4, true, true};
    for (auto _ : State) {
        benchmark::DoNotOptimize(Inputs);
        TScoreTable Table = ComputeScoreTable(Inputs);
        benchmark::DoNotOptimize(Table);
        Inputs.CastleCount = (Inputs.CastleCount + 1) % 1000;
    }
}
BENCHMARK(BM_ComputeScoreTable);

void BM_ScoreRowTextsForAllRows(benchmark::State& State)
{
    const TScoreTable Table = ComputeScoreTable({10, 4, true, true});
    for (auto _ : State) {
        for (int Row = 1; Row <= ScoreRowCount; ++Row) {
            auto Texts = ScoreRowTexts(Table[Row]);
            benchmark::DoNotOptimize(Texts);
        }
    }
}
BENCHMARK(BM_ScoreRowTextsForAllRows);

} // namespace

BENCHMARK_MAIN();
