/*
 * Turns a playing level into search limits and picks the move to play. Control runs from the book,
 * which can answer without a search, to the engine's search and then, for weakened settings, to a
 * random pick among the scored root moves. The caller's generator makes each draw, so its state
 * carries over between moves.
 */
#include "engine/levels.h"

#include "engine/opening_book.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavlero::engine {

namespace {

// Measured by the round robin of bench/engine_levels: each level scores well over half against the
// one below it.
constexpr std::array<LevelSettings, 10> kLevels{{
    {1, 400, 200, 1, 250, 250, false},
    {2, 1500, 300, 2, 150, 150, false},
    {3, 4000, 400, 3, 90, 80, false},
    {4, 10000, 500, 5, 50, 40, false},
    {5, 25000, 700, 0, 25, 15, false},
    {6, 60000, 1000, 0, 12, 5, true},
    {7, 150000, 1500, 0, 6, 0, true},
    {8, 300000, 2000, 0, 2, 0, true},
    {9, 1500000, 3000, 0, 0, 0, true},
    {10, 0, 5000, 0, 0, 0, true},
}};

} // namespace

LevelSettings SettingsOfLevel(int level) {
    // The table is indexed by level minus one, so its rows must stay in level order: 0 gives the
    // first row, 12 the last.
    return kLevels[static_cast<std::size_t>(std::clamp(level, kLowestLevel, kHighestLevel) - 1)];
}

SearchResult ThinkAtLevel(Engine& engine, const Snapshot& position, int side, const LevelSettings& settings,
                          std::int64_t timeMs, std::mt19937_64& random, const std::atomic<bool>* stop,
                          const std::function<void(const Info&)>& onInfo) {
    if (settings.useBook) {
        if (const std::vector<Move> book = BookMoves(engine.GetDimension(), position, side); !book.empty()) {
            SearchResult r;
            r.hasMove = true;
            r.best = book[std::uniform_int_distribution<std::size_t>(0, book.size() - 1)(random)];
            r.pv.assign(1, r.best);
            return r;
        }
    }
    Limits limits;
    limits.nodes = settings.nodes;
    limits.depth = settings.depth;
    // Zero means no cap, so the smaller wins only when both are set: 300 and 700 give 300, while 0
    // and 700 give 700.
    limits.timeMs = timeMs > 0 && settings.timeMs > 0 ? std::min(timeMs, settings.timeMs)
                                                      : std::max(timeMs, settings.timeMs);
    const bool weakened = settings.softness > 0 || settings.blunderPermille > 0;
    // The weighted draw compares root moves by score, so it needs more than bounds for those
    // behind the best.
    limits.scoreAllRootMoves = settings.softness > 0;
    SearchResult result = engine.Think(position, side, limits, onInfo, stop);
    if (!result.hasMove || !weakened || result.rootMoves.size() < 2) {
        return result;
    }
    std::uniform_int_distribution<int> permille(0, 999);
    // The draw covers 0 to 999, so 250 permille hits on 0 to 249, one time in four.
    if (permille(random) < settings.blunderPermille) {
        std::uniform_int_distribution<std::size_t> any(0, result.rootMoves.size() - 1);
        const RootScore& pick = result.rootMoves[any(random)];
        result.best = pick.move;
        result.score = pick.score;
        result.pv.assign(1, pick.move);
        return result;
    }
    if (settings.softness <= 0) {
        return result;
    }
    // Softmax over the exact root scores; a won line is never given away for a merely good one.
    int top = result.rootMoves.front().score;
    for (const RootScore& r : result.rootMoves) {
        top = std::max(top, r.score);
    }
    std::vector<double> weights;
    for (const RootScore& r : result.rootMoves) {
        // With softness 250, a move 250 below the top weighs exp(-1), about 0.37; the cap keeps
        // this weight from shrinking below exp(-20). The top move weighs 1, so the sum is never
        // zero.
        const double gap = std::min(top - r.score, 20 * settings.softness);
        weights.push_back(
            top >= kWinThreshold && r.score < kWinThreshold ? 0.0 : std::exp(-gap / settings.softness));
    }
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    const RootScore& pick = result.rootMoves[choose(random)];
    // A draw that lands on the engine's own best move keeps its full line.
    if (!(pick.move == result.best)) {
        result.best = pick.move;
        result.score = pick.score;
        result.pv.assign(1, pick.move);
    }
    return result;
}

} // namespace tavlero::engine
