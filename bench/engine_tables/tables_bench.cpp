// The endgame tables: working them out (one iteration builds every material of a board) and one
// probe of a random position of two to four pieces, either side to move, from the tables the engine
// finds (the build's file, or its own when there is none).

#include "engine/endgame_build.h"
#include "engine/endgame_table.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace tavlero::engine {
namespace {

template <class G> void BM_Build(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildEndgameTables<G>());
    }
}
BENCHMARK(BM_Build<bits::Board8>)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Build<bits::Board10>)->Unit(benchmark::kSecond)->Iterations(1);

template <class G> std::vector<State> RandomPositions(std::size_t count) {
    std::mt19937_64 random(11);
    std::vector<State> positions;
    while (positions.size() < count) {
        State s;
        s.side = static_cast<int>(random() % 2);
        const int pieces = 2 + static_cast<int>(random() % 3);
        for (int piece = 0; piece < pieces; ++piece) {
            const std::size_t side = piece < 2 ? static_cast<std::size_t>(piece) : random() % 2;
            const bool man = random() % 2 == 0;
            const Bits bit = G::BitOfSquare(static_cast<int>(random() % G::kSquares) + 1);
            if (((s.men[0] | s.men[1] | s.kings[0] | s.kings[1]) & bit) != 0 ||
                (man && (bit & G::kTables.promotion[side]) != 0)) {
                --piece;
                continue;
            }
            (man ? s.men : s.kings)[side] |= bit;
        }
        positions.push_back(s);
    }
    return positions;
}

template <class G> void BM_Probe(benchmark::State& state) {
    const EndgameTable<G>& table = *SharedEndgameTable<G>(true);
    const std::vector<State> positions = RandomPositions<G>(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Probe(positions[i]));
        i = (i + 1) & (positions.size() - 1);
    }
}
BENCHMARK(BM_Probe<bits::Board8>);
BENCHMARK(BM_Probe<bits::Board10>);

} // namespace
} // namespace tavlero::engine

BENCHMARK_MAIN();
