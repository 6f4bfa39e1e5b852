// Speed of the move generator: one call of GenerateMoves on three kinds of position, and a perft
// with bulk counting at the last ply. Items are GenerateMoves calls, or perft leaves.
#include "rules/draughts_rules.h"
#include "rules/fen.h"
#include "rules/perft.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace tavlero;

Snapshot Position(const char* fen) {
    std::string error;
    const auto parsed = ParseFen(fen, Dimension10x10(), &error);
    if (!parsed) {
        std::fprintf(stderr, "bad benchmark position %s: %s\n", fen, error.c_str());
        std::abort();
    }
    return parsed->board;
}

void Generate(benchmark::State& state, const char* fen, int side) {
    const Snapshot position = Position(fen);
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(position, side);
    std::size_t listed = 0;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        listed += rules.Targets(k).size();
    }
    for (auto _ : state) {
        rules.GenerateMoves(position, side);
        benchmark::DoNotOptimize(rules.EntryCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["entries"] = static_cast<double>(rules.EntryCount());
    state.counters["moves"] = static_cast<double>(listed);
}

// The starting position: nine simple moves of five men.
BENCHMARK_CAPTURE(Generate, Opening, "W:W31-50:B1-20", 0);
// Kings of both sides on open diagonals among men, no capture: long runs of king moves.
BENCHMARK_CAPTURE(Generate, MiddleGameWithKings, "W:WK50,K16,31,32,37,38,42,43:BK1,K35,6,8,9,13,14,19", 0);
// One king among scattered men: 92 capture routes of eight pieces each, 252 moves listed.
BENCHMARK_CAPTURE(Generate, ManyCaptureRoutes, "W:WK46:B1,3,7,8,17,21,23,29,30,33,36,40,41,43,50", 0);

void PerftBulk(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    Snapshot start;
    Dimension10x10().SetInitialPosition(start);
    Perft perft(Dimension10x10(), depth);
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves += perft.Run(start, 0, depth, true).routes;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(leaves));
}

BENCHMARK(PerftBulk)->Arg(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
