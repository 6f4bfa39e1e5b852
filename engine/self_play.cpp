/*
 * Plays one game in a loop over the plies: list the legal moves, test for the end, record the
 * position, choose a move and play it. The random opening, the random player and ThinkAtLevel all
 * draw from one generator seeded by the setup, so one draw more or less shifts the random choices
 * after it.
 */
#include "engine/self_play.h"

#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <map>
#include <random>

namespace tavlero::engine {

namespace {

constexpr int kMaxPlies = 300;
constexpr int kQuietPliesDraw = 50; // kings moving to and fro
constexpr std::int64_t kFullStrengthNodes = 4000000;

// Any legal move, as the generator lists them.
Move RandomMove(CDraughtsRules& rules, std::mt19937_64& random) {
    // Reads the list left by the last GenerateMoves. It must not be empty, or size() - 1 would
    // wrap round. A route with three targets is three times as likely as one with a single target.
    std::vector<std::pair<std::size_t, int>> all;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        for (const int to : rules.Targets(k)) {
            all.emplace_back(k, to);
        }
    }
    const auto [k, to] = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
    Move m;
    m.from = rules.Route(k)[0];
    m.to = to;
    m.captured.assign(rules.Captures(k).begin(), rules.Captures(k).end());
    return m;
}

} // namespace

SelfPlayGame PlaySelfGame(const SelfPlaySetup& setup) {
    const Dimension& dim = *setup.dim;
    std::mt19937_64 random(setup.seed);
    Engine engines[2]{Engine(dim, 4), Engine(dim, 4)};
    for (int side = 0; side < 2; ++side) {
        if (setup.weights[side] != nullptr) {
            engines[side].SetWeights(*setup.weights[side]);
        }
    }
    CDraughtsRules rules(dim);
    Snapshot position;
    dim.SetInitialPosition(position);
    SelfPlayGame game;
    std::vector<Snapshot> history;
    std::vector<int> sides;
    std::map<std::pair<Board, int>, int> seen;
    int quiet = 0;
    for (int ply = 0; ply < kMaxPlies; ++ply) {
        const int side = ply % 2;
        rules.GenerateMoves(position, side);
        if (!rules.HasMoves()) {
            game.result = side == 0 ? -1 : 1;
            return game;
        }
        // A new key counts from 0, so the third visit with the same side to move gives 3. A side
        // without moves has already lost above, even at the quiet limit.
        if (++seen[{position.board, side}] >= 3 || quiet >= kQuietPliesDraw) {
            return game;
        }
        game.positions.emplace_back(position, side);
        Move move;
        const int level = setup.levels[side];
        if (ply < setup.openingPlies || level == kRandomPlayer) {
            move = RandomMove(rules, random);
        } else {
            Engine& e = engines[side];
            e.SetHistory(history, sides);
            LevelSettings settings = SettingsOfLevel(level);
            const std::int64_t nodes = settings.nodes > 0 ? settings.nodes : kFullStrengthNodes;
            // A level without a node limit and a scale of 0.5 gets 2000000 nodes.
            settings.nodes = static_cast<std::int64_t>(static_cast<double>(nodes) * setup.nodeScale);
            settings.timeMs = 0;
            const SearchResult r = ThinkAtLevel(e, position, side, settings, 0, random);
            game.nodes += r.nodes;
            ++game.engineMoves;
            move = r.best;
        }
        // Read before PlayOnBoard, while the piece still stands on its start square and a
        // promoting man is still a man.
        const bool man = IsMan(position[move.from]);
        quiet = man || !move.captured.empty() ? 0 : quiet + 1;
        history.push_back(position);
        sides.push_back(side);
        PlayOnBoard(position, move.from, move.to, move.captured, dim);
    }
    return game;
}

} // namespace tavlero::engine
