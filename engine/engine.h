#pragma once
// The draughts engine: a search of a position for the best move within a budget of time, nodes or
// depth. It knows both boards (10x10, and 8x8 as rules/ plays it) and nothing of game tables, clocks or
// the network; the bot, the engine protocols and the study board drive it.
//
// Moves come out in the terms of the move generator: start and final square, the squares visited,
// the captured squares, and the route index among CDraughtsRules::GetRoutes(from, to), which is
// what a move message carries.
//
// One engine is used from one thread at a time (the study board's analysis runs its own in a worker);
// engines in different threads share only the endgame tables and the opening book, both read-only
// once made.

#include "rules/board.h"
#include "rules/geometry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tavlero::engine {

struct Move {
    int from = 0;
    int to = 0;
    std::vector<int> route;    // start square, every landing square, final square
    std::vector<int> captured; // in capture order
    std::int16_t routeIndex = 0;

    bool operator==(const Move&) const = default;
};

// Every budget that is not 0 holds; 0 is no limit. With none at all the search runs to its deepest
// depth, so callers give at least one.
struct Limits {
    // A hard limit the answer comes within; the search spends nearly all of it (an iteration it
    // cannot make use of is not begun, so a move may come sooner).
    std::int64_t timeMs = 0;
    std::int64_t nodes = 0;
    int depth = 0;
    // Score every root move with a full window (slower): what a weakened player chooses from.
    bool scoreAllRootMoves = false;
};

// Scores are in hundredths of a man for the side to move; a won position scores kWinScore less
// the plies to the win.
inline constexpr int kWinScore = 30000;
inline constexpr int kWinThreshold = kWinScore - 1000;

// After every finished iteration.
struct Info {
    int depth = 0;
    int score = 0;
    std::int64_t nodes = 0;
    std::int64_t timeMs = 0;
    std::vector<Move> pv;
};

struct RootScore {
    Move move;
    int score = 0;
};

struct SearchResult {
    bool hasMove = false; // false: the side to move has no legal move (it has lost)
    Move best;
    int score = 0;
    int depth = 0; // of the last finished iteration
    std::int64_t nodes = 0;
    std::int64_t timeMs = 0;
    std::vector<Move> pv;
    // Every legal move with its score of the last finished iteration; exact only with
    // Limits::scoreAllRootMoves, otherwise a bound for all but the best.
    std::vector<RootScore> rootMoves;
};

class Engine {
public:
    // `hashMegabytes`: the size of the table of positions already searched.
    explicit Engine(const Dimension& dimension, std::size_t hashMegabytes = 16);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The best move for `side` (0 or 1) in `position`. `onInfo` hears each finished iteration; `stop`,
    // when set from another thread, ends the search soon with the best move found so far.
    SearchResult Think(const Snapshot& position, int side, const Limits& limits,
                       const std::function<void(const Info&)>& onInfo = {},
                       const std::atomic<bool>* stop = nullptr);

    // The positions of the game before `position` (oldest first, each with the side to move then),
    // so that the search knows a repetition when it sees one. Kept until NewGame or the next call.
    void SetHistory(std::span<const Snapshot> positions, std::span<const int> sides);

    // Forgets what earlier searches learnt (hash table, history) and the game's history.
    void NewGame();

    // The evaluation's weights in the order of engine/evaluation.h (the terms' opening and ending
    // weights, then the blocks' patterns; missing ones keep their value): for the tuning program and
    // matches between sets of weights.
    void SetWeights(std::span<const int> weights);

    const Dimension& GetDimension() const;

    // The static evaluation of `position` for `side`, as the search sees its leaves.
    int Evaluate(const Snapshot& position, int side) const;

private:
    const Dimension& m_dimension;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tavlero::engine
