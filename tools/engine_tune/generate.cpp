/*
 * Turns self-play games into training records. PlayGames runs the games on its threads and hands
 * over each finished one, whose quiet positions Keep adds to `pending`; every 500 games the batch
 * is appended to the output file. The callback's counters and `pending` need no lock of their own,
 * because PlayGames makes those calls one at a time.
 */
#include "tools/engine_tune/generate.h"

#include "engine/move_list.h"
#include "tools/engine_tune/game_pool.h"
#include "tools/engine_tune/position_file.h"

#include <cstdio>

namespace tavlero::engine_tune {

namespace {

using namespace engine;

// Lists the moves twice, once with each side to move, since a capture waiting for the side not on
// move also makes a position unquiet.
template <class G> bool Quiet(const State& s) {
    for (const int side : {0, 1}) {
        State view = s;
        view.side = side;
        bits::SuccessorList list;
        std::vector<SearchMove> moves;
        if (ListMoves<G>(view, list, moves)) {
            return false;
        }
    }
    return true;
}

template <class G>
void Keep(const SelfPlayGame& game, int openingPlies, std::uint32_t index, std::vector<PositionRecord>& out) {
    const auto result = static_cast<std::int8_t>(game.result);
    // The positions of the random opening are passed over: with openingPlies = 6 the first one
    // looked at is number 6. A game that ended sooner gives no records.
    for (std::size_t i = static_cast<std::size_t>(openingPlies); i < game.positions.size(); ++i) {
        const auto& [board, side] = game.positions[i];
        const State s = StateOf<G>(board, side);
        if (!Quiet<G>(s)) {
            continue;
        }
        PositionRecord r;
        r.men[0] = s.men[0];
        r.men[1] = s.men[1];
        r.kings[0] = s.kings[0];
        r.kings[1] = s.kings[1];
        r.side = static_cast<std::uint8_t>(side);
        r.result = result;
        r.lines = static_cast<std::uint8_t>(G::kLines);
        r.game = index;
        out.push_back(r);
    }
}

} // namespace

long Generate(const GenerateOptions& options) {
    const Dimension& dim = options.lines == 8 ? Dimension8x8() : Dimension10x10();
    std::vector<PositionRecord> pending;
    long written = 0;
    bool failed = false;
    int finished = 0;
    int results[3] = {};
    PlayGames(
        options.games, options.threads,
        [&](int g) {
            SelfPlaySetup setup;
            setup.dim = &dim;
            setup.levels[0] = setup.levels[1] = options.level;
            setup.openingPlies = options.openingPlies;
            // The multiplier is odd, so modulo 2^64 each game number gives a different seed, and
            // the same options give game g the same seed on any thread.
            setup.seed = options.seed + static_cast<std::uint64_t>(g) * 0x9E3779B97F4A7C15ULL;
            setup.nodeScale = options.nodeScale;
            setup.weights[0] = setup.weights[1] = options.weights;
            return setup;
        },
        [&](int g, const SelfPlayGame& game) {
            const auto index = static_cast<std::uint32_t>(g);
            options.lines == 8 ? Keep<bits::Board8>(game, options.openingPlies, index, pending)
                               : Keep<bits::Board10>(game, options.openingPlies, index, pending);
            // The result -1, 0 or 1 becomes index 0, 1 or 2: lost, drawn, won for side 0.
            ++results[game.result + 1];
            // With 1200 games the batches end at 500, 1000 and 1200; the second test catches the
            // last, shorter one.
            if (++finished % 500 == 0 || finished == options.games) {
                // Once an append has failed, no further one is tried, and the function returns -1
                // at the end.
                failed = failed || !AppendRecords(options.out, pending);
                written += static_cast<long>(pending.size());
                pending.clear();
                std::fprintf(stderr, "%d games (+%d =%d -%d), %ld positions\n", finished, results[2], results[1],
                             results[0], written);
            }
        });
    return failed ? -1 : written;
}

} // namespace tavlero::engine_tune
