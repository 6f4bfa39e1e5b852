// The search's own parts against plain references: making and unmaking moves against the move
// applier of the board windows, and the whole search (hash table, ordering, windows) against plain
// minimax.
#include "engine/move_list.h"
#include "engine/searcher.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace tavlero::engine {
namespace {

// Positions of random games from the start, `plies` moves in, one per seed.
Snapshot RandomPosition(const Dimension& dim, std::uint64_t seed, int plies, int& side) {
    std::mt19937_64 random(seed);
    CDraughtsRules rules(dim);
    Snapshot board;
    dim.SetInitialPosition(board);
    side = 0;
    for (int ply = 0; ply < plies; ++ply, side ^= 1) {
        rules.GenerateMoves(board, side);
        if (!rules.HasMoves()) {
            break;
        }
        const std::size_t k = std::uniform_int_distribution<std::size_t>(0, rules.EntryCount() - 1)(random);
        const auto targets = rules.Targets(k);
        const int to = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random)];
        PlayOnBoard(board, rules.Route(k)[0], to, rules.Captures(k), dim);
    }
    return board;
}

// Every move of every position of long random games (kings, long captures, crowning included):
// making it gives the applier's position and a hash computed afresh, unmaking gives back the
// position and the hash exactly.
template <class G> void MakeAndUnmakeOn(const Dimension& dim) {
    std::mt19937_64 random(7);
    CDraughtsRules rules(dim);
    bits::SuccessorList list;
    std::vector<SearchMove> moves;
    int checked = 0;
    for (int game = 0; game < 20; ++game) {
        Snapshot board;
        dim.SetInitialPosition(board);
        for (int ply = 0; ply < 200; ++ply) {
            const int side = ply % 2;
            State s = StateOf<G>(board, side);
            ListMoves<G>(s, list, moves);
            rules.GenerateMoves(board, side);
            if (moves.empty()) {
                EXPECT_FALSE(rules.HasMoves());
                break;
            }
            for (const SearchMove& m : moves) {
                const State before = s;
                Undo u;
                s.Make(m, u);
                EXPECT_EQ(s.hash, s.ComputeHash());
                EXPECT_EQ(s.side, 1 - side);
                s.Unmake(m, u);
                EXPECT_EQ(s.men, before.men);
                EXPECT_EQ(s.kings, before.kings);
                EXPECT_EQ(s.side, before.side);
                EXPECT_EQ(s.hash, before.hash);
                ++checked;
            }
            // One move of the applier's list, made both ways.
            const std::size_t k =
                std::uniform_int_distribution<std::size_t>(0, rules.EntryCount() - 1)(random);
            const auto targets = rules.Targets(k);
            const int to = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random)];
            Snapshot next = board;
            PlayOnBoard(next, rules.Route(k)[0], to, rules.Captures(k), dim);
            const State expected = StateOf<G>(next, 1 - side);
            bool found = false;
            for (const SearchMove& m : moves) {
                Undo u;
                State made = s;
                made.Make(m, u);
                found = found || (made.men == expected.men && made.kings == expected.kings &&
                                  made.hash == expected.hash);
            }
            EXPECT_TRUE(found) << "no move of the search makes the applier's position, ply " << ply;
            board = next;
        }
    }
    EXPECT_GT(checked, 2000);
}

TEST(EngineInternals, MakeAndUnmakeRestoreThePositionAndItsHash) {
    MakeAndUnmakeOn<bits::Board10>(Dimension10x10());
    MakeAndUnmakeOn<bits::Board8>(Dimension8x8());
}

// Minimax with the search's own leaf rules: a quiet position is judged, a capture searched on, a
// position with one move costs no depth.
template <class G> int Plain(State& s, int depth, int ply) {
    bits::SuccessorList list;
    std::vector<SearchMove> moves;
    const bool capture = ListMoves<G>(s, list, moves);
    if (moves.empty()) {
        return -kWinScore + ply;
    }
    if (!capture && depth <= 0) {
        return Evaluate<G>(s, DefaultWeights<G>());
    }
    const int next = depth - 1 + (moves.size() == 1 && depth > 0 ? 1 : 0);
    int best = -kInfinity;
    for (const SearchMove& m : moves) {
        Undo u;
        s.Make(m, u);
        best = std::max(best, -Plain<G>(s, next, ply + 1));
        s.Unmake(m, u);
    }
    return best;
}

// The search without its reductions, with the hash table filled by each depth before the next and
// narrow windows round the true score, finds exactly what minimax finds.
template <class G> void SearchAgreesWithMinimaxOn(const Dimension& dim, int maxDepth) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        int side = 0;
        const Snapshot board = RandomPosition(dim, seed, 14, side);
        const State root = StateOf<G>(board, side);
        TranspositionTable tt(1);
        Searcher<G> search(tt, DefaultWeights<G>());
        search.SetPruning(false);
        search.Begin(SearchClock{std::chrono::steady_clock::now(), 0, 0, nullptr});
        const auto& moves = search.RootMoves(root);
        ASSERT_FALSE(moves.empty());
        std::vector<int> order(moves.size());
        std::iota(order.begin(), order.end(), 0);
        for (int depth = 1; depth <= maxDepth; ++depth) {
            State s = root;
            const int expected = Plain<G>(s, depth, 0);
            typename Searcher<G>::Iteration it;
            ASSERT_TRUE(search.SearchRoot(root, depth, -kInfinity, kInfinity, false, order, it));
            EXPECT_EQ(it.score, expected) << "seed " << seed << " depth " << depth;
            ASSERT_TRUE(search.SearchRoot(root, depth, expected - 3, expected + 3, false, order, it));
            EXPECT_EQ(it.score, expected) << "seed " << seed << " depth " << depth << " (narrow window)";
            ASSERT_TRUE(search.SearchRoot(root, depth, expected + 1, expected + 9, false, order, it));
            EXPECT_LE(it.score, expected + 1) << "a window above the score fails low";
            ASSERT_TRUE(search.SearchRoot(root, depth, expected - 9, expected - 1, false, order, it));
            EXPECT_GE(it.score, expected - 1) << "a window below the score fails high";
        }
    }
}

TEST(EngineInternals, SearchWithItsHashTableAgreesWithMinimax) {
    SearchAgreesWithMinimaxOn<bits::Board10>(Dimension10x10(), 5);
    SearchAgreesWithMinimaxOn<bits::Board8>(Dimension8x8(), 6);
}

} // namespace
} // namespace tavlero::engine
