/*
 * Checks the game's rules without any network: short games are played into a state object, which
 * is then asked for its counters, turn, draws and used time. Moves are built as records and
 * special positions come from FEN strings. Limits are counted in half-moves, one for each move of
 * either side.
 */
#include "rules/fen.h"
#include "rules/result_reason.h"
#include "server/game_state.h"

#include <gtest/gtest.h>

namespace tavlero::server {
namespace {

MoveRecord Mv(int from, int to, std::int16_t side, std::int16_t kind = kPieceKindMan,
              std::int16_t clock = 0) {
    MoveRecord m;
    m.from = from;
    m.to = to;
    m.side = side;
    m.pieceKind = kind;
    m.clock = clock;
    return m;
}

// A bad FEN string is recorded as a failure, but the test goes on with an empty position.
Snapshot Position(const char* fen) {
    std::string error;
    const auto parsed = ParseFen(fen, Dimension10x10(), &error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? parsed->board : Snapshot{};
}

TEST(CountedDraw, EachLimitCountsMovesOfBothSides) {
    const CountedDrawLimits limits;
    struct Case {
        MoveCounters counters;
        std::optional<std::int16_t> reason;
    };
    // The counters are all half-moves, half-moves without a capture, and half-moves by kings only.
    // With the default limits a draw comes at 400, 120 and 50 of them; 119 and 49 are still short
    // of it.
    const Case cases[] = {
        {{119, 119, 0}, std::nullopt},
        {{120, 120, 0}, reason::kNoCapture60},
        {{399, 10, 49}, std::nullopt},
        {{400, 10, 0}, reason::kNoDecision200},
        {{60, 50, 50}, reason::kUnchanged},
        {{400, 120, 50}, reason::kNoCapture60}, // the first in order wins
        {{400, 10, 50}, reason::kNoDecision200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideCountedDraw(c.counters, limits), c.reason)
            << c.counters.halfMoves << " " << c.counters.noCaptureHalfMoves << " "
            << c.counters.kingOnlyHalfMoves;
    }
}

TEST(GameState, MovesAreCheckedAgainstThePositionAndTheTurn) {
    GameState game(Dimension10x10(), {});
    EXPECT_FALSE(game.Apply(Mv(19, 23, 1))); // side 1 does not begin
    EXPECT_FALSE(game.Apply(Mv(31, 22, 0))); // no such move
    EXPECT_EQ(game.Apply(Mv(32, 28, 0)), "32--28");
    EXPECT_EQ(game.Apply(Mv(19, 23, 1)), "19--23");
    // After 32-28 19-23 the man on 28 can take the one on 23, which rules out the plain move
    // 33-29. The refusal leaves the turn with side 0, so the capture is accepted next.
    EXPECT_FALSE(game.Apply(Mv(33, 29, 0))); // the capture is compulsory
    EXPECT_EQ(game.Apply(Mv(28, 19, 0)), "28×19");
    // Three half-moves were played, and the capture set the count without captures back to 0.
    EXPECT_EQ(game.Counters(), (MoveCounters{3, 0, 0}));
    EXPECT_EQ(game.SideToMove(), 1);
}

TEST(GameState, ATakeBackRemovesAMoveOfEachSideAndItsCounts) {
    GameState game(Dimension10x10(), {});
    ASSERT_TRUE(game.Apply(Mv(32, 28, 0)));
    EXPECT_FALSE(game.TakeBack()); // one move is not a full move
    ASSERT_TRUE(game.Apply(Mv(19, 23, 1)));
    const Snapshot afterTwo = game.Position();
    ASSERT_TRUE(game.Apply(Mv(28, 19, 0)));
    ASSERT_TRUE(game.Apply(Mv(14, 23, 1)));
    EXPECT_TRUE(game.TakeBack());
    EXPECT_EQ(game.Position(), afterTwo);
    // Both moves taken back were captures, so the middle counter stood at 0 before. It must return
    // to 2, which simply subtracting two moves could not give.
    EXPECT_EQ(game.Counters(), (MoveCounters{2, 2, 0}));
    EXPECT_EQ(game.SideToMove(), 0);
    EXPECT_TRUE(game.Apply(Mv(28, 19, 0)));
}

TEST(GameState, AReplayStopsAtTheFirstMoveThatIsNotLegal) {
    GameState game(Dimension10x10(), {});
    const MoveRecord good[] = {Mv(32, 28, 0), Mv(19, 23, 1)};
    EXPECT_TRUE(game.Replay(good));
    EXPECT_EQ(game.MoveCount(), 2);
    const MoveRecord bad[] = {Mv(32, 28, 0), Mv(19, 23, 1), Mv(33, 29, 0)};
    EXPECT_FALSE(game.Replay(bad));
    // The first two moves were legal, yet a failed replay keeps none of them.
    EXPECT_EQ(game.MoveCount(), 0);
}

// Two kings in opposite corners that only shuffle: nothing is captured and no man moves.
TEST(GameState, KingsAloneForTwentyFiveMovesEachAreADrawAndRepeatThePosition) {
    GameState game(Dimension10x10(), {});
    game.StartFrom(Position("W:WK50:BK1"));
    // Four half-moves bring back the starting position; half-move 5 uses entry 0 again.
    const MoveRecord cycle[] = {Mv(50, 45, 0, kPieceKindKing), Mv(1, 6, 1, kPieceKindKing),
                                Mv(45, 50, 0, kPieceKindKing), Mv(6, 1, 1, kPieceKindKing)};
    for (int half = 1; half <= 50; ++half) {
        ASSERT_TRUE(game.Apply(cycle[(half - 1) % 4])) << half;
        EXPECT_EQ(game.IsThirdRepetition(), half >= 30) << half; // compared from the 30th half-move on
        // Repetition alone is no draw by the server: from half-move 30 to 49 the position counts
        // as repeated while ServerDraw() still gives nothing. Only the 50th move by a king brings
        // the draw.
        if (half < 50) {
            ASSERT_EQ(game.ServerDraw(), std::nullopt) << half;
        }
    }
    EXPECT_EQ(game.ServerDraw(), reason::kUnchanged);
}

TEST(GameState, NeitherSideMovingIsADrawButOnlyOneStuckIsALoss) {
    GameState game(Dimension10x10(), {});
    // White's men on 46-50 have black men on both rows ahead, so they can neither step nor jump.
    // Black's men are stopped by each other and by the edge of the board.
    game.StartFrom(Position("W:W46-50:B36-45"));
    EXPECT_TRUE(game.SideToMoveBlocked());
    EXPECT_EQ(game.ServerDraw(), reason::kNoPieceCanMove);

    game.StartFrom(Position("W:W46-50:B1,36-45")); // black's man on 1 can still move
    EXPECT_TRUE(game.SideToMoveBlocked());
    EXPECT_EQ(game.ServerDraw(), std::nullopt);
}

TEST(GameState, UsedTimeIsTheClocksLessTheAllowance) {
    GameState game(Dimension10x10(), {});
    ASSERT_TRUE(game.Apply(Mv(32, 28, 0, kPieceKindMan, 8)));
    ASSERT_TRUE(game.Apply(Mv(19, 23, 1, kPieceKindMan, 25)));
    ASSERT_TRUE(game.Apply(Mv(28, 19, 0, kPieceKindMan, 4)));
    // The allowance comes off each move and may leave a negative sum: (8 - 10) + (4 - 10) = -8.
    // Taking it off once would give 2.
    EXPECT_EQ(game.UsedSeconds(0, 10), -8);
    EXPECT_EQ(game.UsedSeconds(1, 10), 15);
}

} // namespace
} // namespace tavlero::server
