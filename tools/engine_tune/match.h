#pragma once
// Two sets of evaluation weights against each other at one level and node budget: game pairs from the
// same random opening with colours swapped.

#include <vector>

namespace tavlero::engine_tune {

struct MatchOptions {
    int lines = 10;
    int games = 200;
    int level = 8;
    double nodeScale = 0.2;
    int openingPlies = 6;
    int threads = 4;
    const std::vector<int>* first = nullptr;  // the weights scored for; null: the built-in ones
    const std::vector<int>* second = nullptr; // their opponent; null: the built-in ones
};

struct MatchScore {
    int won = 0;
    int drawn = 0;
    int lost = 0;
};

MatchScore PlayMatch(const MatchOptions& options);

} // namespace tavlero::engine_tune
