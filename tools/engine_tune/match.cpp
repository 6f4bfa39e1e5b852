/*
 * Plays two sets of weights against each other through PlayGames and counts the results from the
 * first set's point of view.
 */
#include "tools/engine_tune/match.h"

#include "tools/engine_tune/game_pool.h"

namespace tavlero::engine_tune {

MatchScore PlayMatch(const MatchOptions& options) {
    const Dimension& dim = options.lines == 8 ? Dimension8x8() : Dimension10x10();
    MatchScore score;
    PlayGames(
        options.games, options.threads,
        [&](int g) {
            engine::SelfPlaySetup setup;
            setup.dim = &dim;
            setup.levels[0] = setup.levels[1] = options.level;
            setup.openingPlies = options.openingPlies;
            // Games 0 and 1 share seed 1000003, games 2 and 3 share 1000004, while the weights
            // change sides within each pair.
            setup.seed = static_cast<std::uint64_t>(1000003 + g / 2);
            setup.nodeScale = options.nodeScale;
            setup.weights[g % 2] = options.first;
            setup.weights[1 - g % 2] = options.second;
            return setup;
        },
        [&](int g, const engine::SelfPlayGame& game) {
            // In odd games the first set plays side 1, so the sign is turned.
            const int forFirst = g % 2 == 0 ? game.result : -game.result;
            (forFirst > 0 ? score.won : forFirst < 0 ? score.lost : score.drawn)++;
        });
    return score;
}

} // namespace tavlero::engine_tune
