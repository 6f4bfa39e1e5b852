/*
 * Plays one game from the initial position, ply by ply, until a side cannot move, a draw rule
 * applies or the ply limit is reached. One random generator, seeded from the setup, serves both
 * the opening moves and the engines' choices, so adding or removing a draw from it changes the
 * rest of the game. Moves must be generated for the current position before a random one is
 * picked, because the picker reads the rules object's last list.
 */
#include "bench/engine_levels/game_runner.h"

#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <map>
#include <vector>

namespace tavlero::bench {

namespace {

constexpr int kMaxPlies = 300;
constexpr int kQuietPliesDraw = 50; // kings moving to and fro

// Any legal move, as the generator lists them.
engine::Move RandomMove(CDraughtsRules& rules, std::mt19937_64& random) {
    // Every pair of entry and target square counts once, so an entry with two targets is twice as
    // likely as an entry with one.
    std::vector<std::pair<std::size_t, int>> all;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        for (const int to : rules.Targets(k)) {
            all.emplace_back(k, to);
        }
    }
    // Needs at least one move: with an empty list, size() - 1 would wrap round. PlayGame returns
    // before this when there is none.
    const auto [k, to] = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
    engine::Move m;
    m.from = rules.Route(k)[0];
    m.to = to;
    m.captured.assign(rules.Captures(k).begin(), rules.Captures(k).end());
    return m;
}

} // namespace

int PlayGame(const GameSetup& setup, std::int64_t& nodes) {
    const Dimension& dim = *setup.dim;
    std::mt19937_64 random(setup.seed);
    engine::Engine engines[2]{engine::Engine(dim, 4), engine::Engine(dim, 4)};
    CDraughtsRules rules(dim);
    Snapshot position;
    dim.SetInitialPosition(position);
    std::vector<Snapshot> history;
    std::vector<int> sides;
    std::map<std::pair<Board, int>, int> seen;
    int quiet = 0;
    for (int ply = 0; ply < kMaxPlies; ++ply) {
        const int side = ply % 2;
        rules.GenerateMoves(position, side);
        if (!rules.HasMoves()) {
            return side == 0 ? -1 : 1;
        }
        // The side is part of the key, so the same board with the other side to move is a
        // different position. The count includes the present occurrence.
        if (++seen[{position.board, side}] >= 3 || quiet >= kQuietPliesDraw) {
            return 0;
        }
        engine::Move move;
        const int level = setup.levels[side];
        if (ply < setup.openingPlies || level == kRandomPlayer) {
            move = RandomMove(rules, random);
        } else {
            engine::Engine& e = engines[side];
            e.SetHistory(history, sides);
            engine::LevelSettings settings = engine::SettingsOfLevel(level);
            settings.nodes = static_cast<std::int64_t>(static_cast<double>(settings.nodes) * setup.nodeScale);
            settings.timeMs = 0; // node budgets only: the same on any machine
            // With the time limit cleared, a zero node budget is replaced by four million nodes
            // times the scale: 2000000 at 0.5.
            if (settings.nodes == 0) {
                settings.nodes = static_cast<std::int64_t>(4000000 * setup.nodeScale);
            }
            const engine::SearchResult r = engine::ThinkAtLevel(e, position, side, settings, 0, random);
            nodes += r.nodes;
            move = r.best;
        }
        // Must be read before PlayOnBoard moves the piece off its square.
        const bool man = IsMan(position[move.from]);
        quiet = man || !move.captured.empty() ? 0 : quiet + 1;
        // The history takes the position before the move, with its mover, so the two lists stay in
        // step and the engine is never handed the current position as history.
        history.push_back(position);
        sides.push_back(side);
        PlayOnBoard(position, move.from, move.to, move.captured, dim);
    }
    return 0;
}

} // namespace tavlero::bench
