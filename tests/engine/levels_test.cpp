// The levels keep to their budgets, the weaker ones choose worse, and the bot's share of its clock
// never loses a game on time.
#include "engine/levels.h"
#include "engine/opening_book.h"
#include "engine/time_budget.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavlero::engine {
namespace {

Snapshot Start() {
    Snapshot board;
    Dimension10x10().SetInitialPosition(board);
    return board;
}

// Counted in nodes, not seconds: every level below full strength stops at its node budget, and the
// same seed gives the same move.
TEST(EngineLevels, EachLevelKeepsToItsNodeBudgetAndItsSeed) {
    for (int level = kLowestLevel; level < kHighestLevel; ++level) {
        LevelSettings settings = SettingsOfLevel(level);
        settings.timeMs = 0;
        ASSERT_GT(settings.nodes, 0) << level;
        Engine engine(Dimension10x10(), 1);
        std::mt19937_64 random(level);
        const SearchResult r = ThinkAtLevel(engine, Start(), 0, settings, 0, random);
        EXPECT_TRUE(r.hasMove);
        EXPECT_LE(r.nodes, settings.nodes) << "level " << level;
        Engine again(Dimension10x10(), 1);
        std::mt19937_64 same(level);
        EXPECT_EQ(ThinkAtLevel(again, Start(), 0, settings, 0, same).best, r.best) << "level " << level;
    }
    EXPECT_EQ(SettingsOfLevel(0).level, kLowestLevel);
    EXPECT_EQ(SettingsOfLevel(11).level, kHighestLevel);
}

// A level that may choose worse does, given a few tries at the opening position; full strength
// always plays the same move there but for the choice between the opening book's moves.
TEST(EngineLevels, OnlyTheWeakerLevelsAndTheBookVaryTheChoice) {
    const auto differentMoves = [](int level, bool book) {
        std::mt19937_64 random(11);
        std::vector<Move> seen;
        for (int i = 0; i < 30; ++i) {
            Engine engine(Dimension10x10(), 1);
            LevelSettings settings = SettingsOfLevel(level);
            settings.timeMs = 0;
            settings.nodes = settings.nodes == 0 ? 20000 : settings.nodes;
            settings.useBook = book;
            const Move best = ThinkAtLevel(engine, Start(), 0, settings, 0, random).best;
            if (std::find(seen.begin(), seen.end(), best) == seen.end()) {
                seen.push_back(best);
            }
        }
        return seen.size();
    };
    EXPECT_EQ(differentMoves(kHighestLevel, false), 1U);
    EXPECT_EQ(differentMoves(kHighestLevel, true), BookMoves(Dimension10x10(), Start(), 0).size());
    EXPECT_GE(BookMoves(Dimension10x10(), Start(), 0).size(), 2U);
    EXPECT_GE(differentMoves(kLowestLevel, false), 4U);
}

// The book is closed under its own moves: whichever of them is played, the position after it is in
// the book again until its last ply, on both boards.
TEST(OpeningBook, ItsMovesLeadFromBookPositionToBookPosition) {
    for (const Dimension* dim : {&Dimension10x10(), &Dimension8x8()}) {
        std::mt19937_64 random(3);
        for (int walk = 0; walk < 20; ++walk) {
            Snapshot board;
            dim->SetInitialPosition(board);
            int plies = 0;
            for (int side = 0;; side ^= 1, ++plies) {
                const std::vector<Move> moves = BookMoves(*dim, board, side);
                if (moves.empty()) {
                    break;
                }
                const Move& m =
                    moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
                PlayOnBoard(board, m.from, m.to, m.captured, *dim);
            }
            EXPECT_GE(plies, 6) << dim->GetLineCount();
        }
    }
}

// The table's clock: each move charges its whole seconds less the allowance, a move may take at most
// the move time and never more than what is left of the total.
TEST(TimeBudget, ABotThatSpendsEveryBudgetInFullNeverRunsOutOfTime) {
    struct Clock {
        int total;
        int move;
        int allowance;
    };
    const Clock clocks[] = {{1800, 60, 10}, {60, 31, 0}, {300, 60, 0}, {120, 31, 2}, {600, 600, 30}};
    for (const Clock& c : clocks) {
        for (const std::int64_t lagMs : {0, 150, 600}) { // the line's delay and the engine's last check
            int used = 0;
            for (int made = 0; made < 200; ++made) {
                ClockView view{c.total, c.move, c.allowance, used, made, 0};
                const std::int64_t budget = ThinkingBudgetMs(view);
                const int limit = std::min(c.move, c.total - used);
                ASSERT_GE(budget, 1);
                const std::int64_t taken = budget + lagMs;
                ASSERT_LT(taken, limit * 1000LL)
                    << c.total << "/" << c.move << "/" << c.allowance << " move " << made << " used " << used;
                used += static_cast<int>(taken / 1000) - c.allowance;
            }
        }
    }
}

TEST(TimeBudget, TheShareFollowsTheTimeLeftAndWhatTheMoveHasSpent) {
    const ClockView fresh{1800, 60, 10, 0, 0, 0};
    const ClockView late{1800, 60, 10, 1500, 40, 0};
    EXPECT_GT(ThinkingBudgetMs(fresh), ThinkingBudgetMs(late));
    // What a pause before the move has spent comes off the move's own limit.
    const ClockView tight{100, 31, 0, 0, 0, 28000};
    EXPECT_LE(ThinkingBudgetMs(tight), 31000 - 28000 - kClockSafetyMs);
    // The move time caps even a large total.
    EXPECT_LE(ThinkingBudgetMs(ClockView{30000, 31, 600, 0, 0, 0}), 31000 - kClockSafetyMs);
}

} // namespace
} // namespace tavlero::engine
