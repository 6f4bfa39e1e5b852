#pragma once
// The interface between Perft and its walk, which is built twice: for any x86-64 processor and for
// those with the popcount instruction. Perft picks one when it is made.

#include "rules/board.h"

#include <cstdint>
#include <memory>

namespace tavlero {

struct PerftCount {
    std::uint64_t routes = 0;
    std::uint64_t distinct = 0;
};

namespace bits {

class PerftEngine {
public:
    virtual ~PerftEngine() = default;
    // `side` is 0 or 1, `depth` at least 1.
    virtual PerftCount Run(const Snapshot& position, int side, int depth, bool bulk) = 0;
};

std::unique_ptr<PerftEngine> MakeGenericPerft(bool tenByTen, int maxDepth);
// Only where the build has it (x86-64), and only to be used where the processor has the instruction.
std::unique_ptr<PerftEngine> MakePopcountPerft(bool tenByTen, int maxDepth);

} // namespace bits
} // namespace tavlero
