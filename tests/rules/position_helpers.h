#pragma once
// Positions for the rules tests, written in FEN so a reader sees the board at once.

#include <gtest/gtest.h>

#include <string>

#include "rules/fen.h"

namespace tavlero::test {

inline Snapshot Position(const std::string& fen, const Dimension& dim = Dimension10x10()) {
    std::string error;
    const auto parsed = ParseFen(fen, dim, &error);
    EXPECT_TRUE(parsed.has_value()) << fen << ": " << error;
    return parsed ? parsed->board : Snapshot{};
}

} // namespace tavlero::test
