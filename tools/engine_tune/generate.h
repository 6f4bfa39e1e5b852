#pragma once
// The training positions: self-play games at a small node budget with a level's randomness, of which
// the quiet positions (neither side has a capture) are written with the game's result.

#include <cstdint>
#include <string>
#include <vector>

namespace tavlero::engine_tune {

struct GenerateOptions {
    int lines = 10;
    int games = 1000;
    int level = 6;
    double nodeScale = 0.15;
    int openingPlies = 6; // random moves before the engines take over
    int threads = 4;
    std::uint64_t seed = 1;
    std::string out;
    const std::vector<int>* weights = nullptr; // the evaluation both sides play with, if not the default
};

// Appends the positions to options.out; returns the number written, or -1 if the file cannot be written.
long Generate(const GenerateOptions& options);

} // namespace tavlero::engine_tune
