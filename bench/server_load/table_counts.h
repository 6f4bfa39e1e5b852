#pragma once
// The table counts the load benchmark is run at, with the way every load run is timed: one long run of
// its own, in real time, reported in seconds.

#include <benchmark/benchmark.h>

namespace tavlero::bench {

inline void AtEveryTableCount(benchmark::internal::Benchmark* run) {
    for (const int tables : {10, 100, 500, 1000, 2000}) {
        run->Arg(tables);
    }
    run->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}

} // namespace tavlero::bench
