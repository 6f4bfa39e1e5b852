#pragma once
// Playing strength in ten steps. Each level is a budget (nodes, and a time cap so that the strong
// levels do not keep a beginner waiting) and, below full strength, a chance to choose worse: a
// random choice among the root moves weighted by how good they are (the softer, the weaker) and,
// now and then, any legal move at all. Node budgets make a level the same on every machine and a
// game with a given seed the same every time.

#include "engine/engine.h"

#include <cstdint>
#include <functional>
#include <random>

namespace tavlero::engine {

inline constexpr int kLowestLevel = 1;
inline constexpr int kHighestLevel = 10;
// What the demo plays unless told otherwise: it wins most games against a casual player and
// still loses some, and it answers within a second.
inline constexpr int kDefaultLevel = 5;

struct LevelSettings {
    int level = kHighestLevel;
    std::int64_t nodes = 0;  // 0: no node budget
    std::int64_t timeMs = 0; // the most a move may take at this level, whatever the clock allows
    int depth = 0;           // 0: no depth cap
    int softness = 0;        // score difference (hundredths of a man) that makes a move e times less likely
    int blunderPermille = 0; // chance of a uniformly random legal move
    bool useBook = false;    // plays a book move, chosen at random, where the opening book has some
};

// The settings of `level`, clamped to 1..10.
LevelSettings SettingsOfLevel(int level);

// A move for `side` at `settings`' strength, thinking at most `timeMs` (0: only the level's own caps).
// `random` decides between moves; the same seed and budget give the same move. `onInfo` hears each
// finished iteration of the search.
SearchResult ThinkAtLevel(Engine& engine, const Snapshot& position, int side, const LevelSettings& settings,
                          std::int64_t timeMs, std::mt19937_64& random, const std::atomic<bool>* stop = nullptr,
                          const std::function<void(const Info&)>& onInfo = {});

} // namespace tavlero::engine
