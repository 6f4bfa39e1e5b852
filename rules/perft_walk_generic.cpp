/*
 * Creates the walk from the build that needs no popcount instruction.
 */
#include "rules/perft_walk.h"

namespace tavlero::bits {

std::unique_ptr<PerftEngine> MakeGenericPerft(bool tenByTen, int maxDepth) {
    return std::make_unique<PerftWalk>(tenByTen, maxDepth);
}

} // namespace tavlero::bits
