// The walk once more, compiled with the popcount instruction (the build adds -mpopcnt here only).
#include "rules/perft_walk.h"

#if !defined(__POPCNT__)
#error "this file is compiled with -mpopcnt"
#endif

namespace tavlero::bits {

std::unique_ptr<PerftEngine> MakePopcountPerft(bool tenByTen, int maxDepth) {
    return std::make_unique<PerftWalk>(tenByTen, maxDepth);
}

} // namespace tavlero::bits
