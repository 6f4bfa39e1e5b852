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
        positions.push_back(RandomTablePosition<G>(random));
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
