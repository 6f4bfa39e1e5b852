/*
 * Plays moves on small hand-made positions and checks what MoveApplier leaves in the diagram and
 * what it hands back: notation, board states, the forced piece and a game result. Table ties a
 * diagram, a rules object and an applier together, and the moves for the side to move have to be
 * generated before the first ApplyMove. Each applied move extends the history and leaves the other
 * side's moves ready, so a test can play on without generating them itself. The repetition tests
 * depend on that growing history, and TakeBackMove walks it back.
 */
#include <gtest/gtest.h>

#include "rules/move_applier.h"
#include "position_helpers.h"

namespace tavlero {
namespace {

using test::Position;

MoveRecord Move(int from, int to, int side, int route = 0) {
    MoveRecord r;
    r.from = from;
    r.to = to;
    r.side = static_cast<std::int16_t>(side);
    r.routeIndex = static_cast<std::int16_t>(route);
    return r;
}

// A game position set up on the model, moves generated for the side to move.
struct Table {
    // The position goes into Current() first, because the history and the move generator are both
    // given it from there. Position returns the board alone, so the side named in the FEN is not
    // used: a table for black needs side 1 as well as a "B:" text.
    explicit Table(const char* fen, int side = 0) {
        diagram.ResetGame();
        diagram.Current() = Position(fen);
        diagram.AddMove(MoveRecord{}, diagram.Current()); // history element 0
        rules.GenerateMoves(diagram.Current(), side);
        applier.SetReceivedMoves(1);
    }
    // Members are initialized in the order they are declared, so the diagram and the rules have to
    // stand above the applier that is built from them.
    CDraughtsDiagram diagram{Dimension10x10()};
    CDraughtsRules rules{Dimension10x10()};
    MoveApplier applier{diagram, rules};
    SeatView seats{/*localSeat*/ 0, /*localSide*/ 0, {0, 1}};
};

TEST(ApplyMove, NotationCapturesAndPromotion) {
    struct Case {
        const char* fen;
        int side;
        MoveRecord move;
        const char* notation;
        int finalSquare;
        std::uint8_t finalByte;
        std::vector<int> removed;
    };
    // `removed` lists the start square and each captured one. In the second case 28 jumps 23 to
    // land on 19, then jumps 14 to land on 10, so 28, 23 and 14 must be empty.
    const Case cases[] = {
        {"W:W32:B1", 0, Move(32, 28, 0), "32--28", 28, kManSide0, {32}},
        {"W:W28:B23,14", 0, Move(28, 10, 0), "28×19×10", 10, kManSide0, {28, 23, 14}},
        {"W:W28:B23", 0, Move(28, 19, 0), "28×19", 19, kManSide0, {28, 23}},
        // Ends on the far row: promoted.
        {"W:W14:B9", 0, Move(14, 3, 0), "14×3", 3, kKingSide0, {14, 9}},
        // Passes square 3 mid-capture and ends on 14: stays a man.
        {"W:W14:B9,8", 0, Move(14, 12, 0), "14×3×12", 12, kManSide0, {14, 9, 8}},
        // A king on its own far row stays as it is.
        {"W:WK6:B50", 0, Move(6, 1, 0), "6--1", 1, kKingSide0, {6}},
        {"B:W1:B41", 1, Move(41, 46, 1), "41--46", 46, kKingSide1, {41}},
    };
    for (const Case& c : cases) {
        Table t(c.fen, c.side);
        t.seats.localSide = static_cast<std::int16_t>(c.side);
        const auto applied = t.applier.ApplyMove(c.move, t.seats);
        ASSERT_TRUE(applied.has_value()) << c.fen << " " << c.notation;
        EXPECT_EQ(applied->notation, c.notation);
        EXPECT_EQ(t.diagram.Notation().back(), c.notation);
        EXPECT_EQ(t.diagram.Current()[c.finalSquare], c.finalByte) << c.notation;
        for (int s : c.removed) {
            // A route that ends where it began has the mover on that square in Current(), yet
            // withoutMover must be empty there. None of the cases above has such a route.
            if (s != c.finalSquare) {
                EXPECT_EQ(t.diagram.Current()[s], 0) << c.notation << " square " << s;
            }
            EXPECT_EQ(applied->withoutMover[s], 0) << "the animation's ground shows neither mover nor victims";
        }
        // Current() is empty on the start square by now, so `before` has to be the board as it was
        // ahead of the move.
        EXPECT_NE(applied->before[c.move.from], 0);
        EXPECT_EQ(t.diagram.History().back(), t.diagram.Current());
        EXPECT_EQ(t.diagram.Moves().back(), c.move);
    }
}

TEST(ApplyMove, TheRouteIndexPicksAmongEqualRoutes) {
    Table t("W:W32:B17,18,27,28");
    // The man on 32 can go round the four men either way, taking all of them and ending on 32
    // again. Start and end are then the same for both routes, and index 1 selects the one over 28,
    // 18, 17 and 27.
    const auto applied = t.applier.ApplyMove(Move(32, 32, 0, 1), t.seats);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->route, (std::vector<int>{32, 23, 12, 21, 32}));
    EXPECT_EQ(applied->notation, "32×23×12×21×32");
}

TEST(ApplyMove, AMoveThatIsNotLegalChangesNothing) {
    Table t("W:W31-50:B1-20");
    const Snapshot before = t.diagram.Current();
    // In order: a square out of reach, a second route where there is one, a man of the other side,
    // the wrong side, a side that does not exist, and three start squares that are not on the
    // board and so must not be used to index it.
    for (const MoveRecord& bad : {Move(32, 26, 0), Move(31, 26, 0, 1), Move(17, 21, 0), Move(31, 26, 1),
                                  Move(31, 26, 5), Move(0, 26, 0), Move(-3, 26, 0), Move(9999, 26, 0)}) {
        EXPECT_FALSE(t.applier.ApplyMove(bad, t.seats).has_value()) << bad.from << "-" << bad.to;
    }
    EXPECT_EQ(t.diagram.Current(), before);
    // The one is the history element that Table adds itself, which brings no notation with it.
    EXPECT_EQ(t.diagram.GetMoveCount(), 1);
    EXPECT_EQ(t.diagram.Notation().size(), 0u);
    EXPECT_TRUE(t.applier.ApplyMove(Move(31, 26, 0), t.seats).has_value()); // moves are still there
}

TEST(ApplyMove, ForcedPieceIsReported) {
    // After 28-22 the man on 18 can jump 22 and land on 27. The man on 1 has free squares ahead,
    // but captures are compulsory, so 18 is the one piece black may move.
    Table t("W:W28,45:B18,1");
    const auto applied = t.applier.ApplyMove(Move(28, 22, 0), t.seats);
    ASSERT_TRUE(applied.has_value());
    ASSERT_TRUE(applied->forcedSquare.has_value()); // 18 must take 22
    EXPECT_EQ(*applied->forcedSquare, 18);

    Table open("W:W31-50:B1-20");
    EXPECT_FALSE(open.applier.ApplyMove(Move(32, 28, 0), open.seats)->forcedSquare.has_value());
}

TEST(ApplyMove, NoMoveLeftSendsAWinForTheMoverFromEveryClient) {
    for (std::int16_t localSeat : {0, 1}) {
        Table t("W:W28:B23");
        t.seats.localSeat = localSeat;
        t.seats.localSide = localSeat; // seat n plays side n here
        const auto applied = t.applier.ApplyMove(Move(28, 19, 0), t.seats);
        ASSERT_TRUE(applied->result.has_value());
        // The first field follows localSeat, while the third stays 0, the seat of the side that
        // moved: both clients name the same winner.
        EXPECT_EQ(*applied->result, (GameResult{localSeat, kResultKindWin, 0, reason::kNoLegalMove}));
    }
    // Blocked pieces count as no move too; seats and sides may be crossed.
    Table blocked("W:W50,31:B45"); // 45 can neither move nor take 50
    // The mover, side 0, sits in seat 1 while localSeat stays 0, so the 1 expected below can come
    // from seatOfSide alone.
    blocked.seats.seatOfSide[0] = 1;
    blocked.seats.seatOfSide[1] = 0;
    const auto applied = blocked.applier.ApplyMove(Move(31, 26, 0), blocked.seats);
    ASSERT_TRUE(applied.has_value());
    ASSERT_TRUE(applied->result.has_value());
    EXPECT_EQ(applied->result->seat, 1);
}

TEST(ApplyMove, ReplayedMovesNeverReportAResult) {
    Table t("W:W28:B23");
    // With three moves received and three to replay, the move counts as a replayed one, and the
    // capture that wins in the test above yields no result.
    t.applier.SetReceivedMoves(3);
    t.applier.SetMovesToReplay(3);
    const auto applied = t.applier.ApplyMove(Move(28, 19, 0), t.seats);
    ASSERT_TRUE(applied.has_value());
    EXPECT_FALSE(applied->result.has_value());
}

// Kings shuffling on diagonals that never meet: white 36-31-36, black 5-10-5, so every position repeats each fourth half-move.
struct Shuffle {
    explicit Shuffle(int localSide) {
        t.seats.localSide = static_cast<std::int16_t>(localSide);
        t.seats.localSeat = static_cast<std::int16_t>(localSide);
    }
    // Has to be called with 0, 1, 2 and so on: after each move the applier expects the other side,
    // and 5 % 4 = 1 gives black's 5-10 again.
    std::optional<AppliedMove> Play(int halfMove) {
        static const MoveRecord cycle[4] = {Move(36, 31, 0), Move(5, 10, 1), Move(31, 36, 0), Move(10, 5, 1)};
        MoveRecord r = cycle[halfMove % 4];
        t.applier.CountReceivedMove();
        return t.applier.ApplyMove(r, t.seats);
    }
    Table t{"W:WK36:BK5"};
};

TEST(ApplyMove, ThirdRepetitionIsReportedByTheMoverOnceTheHistoryIsLongEnough) {
    Shuffle mover(0);
    Shuffle other(1);
    int firstReport = -1;
    for (int half = 0; half < 40; ++half) {
        const auto a = mover.Play(half);
        const auto b = other.Play(half);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(b->result.has_value() && half % 2 == 0) << "only the mover's client reports";
        if (a->result && firstReport < 0) {
            firstReport = half;
            EXPECT_EQ(*a->result, (GameResult{0, kResultKindDraw, 0, reason::kRepetition}));
        }
    }
    // The history starts with one element; the check runs from 31 elements on (the 30th half-move).
    EXPECT_EQ(firstReport, 30);
}

TEST(ApplyMove, RepetitionNeedsThreeEqualPositionsWithinTheLastTenComparisons) {
    // The white king wanders on 36-31-27-22 while the black king shuffles 5-10-5. Chosen so that a
    // position recurs twice within ten comparisons from white's 16th move on, three times within eleven
    // at the 22nd, and three times within ten first at the 24th.
    const std::vector<int> white{31, 27, 22, 36, 22, 31, 22, 31, 27, 31, 22, 27, 22,
                                 27, 22, 36, 27, 22, 36, 22, 27, 31, 22, 36, 27};
    Table t{"W:WK36:BK5"};
    t.seats.localSide = 0;
    t.seats.localSeat = 0;
    int from = 36;
    int firstReport = -1;
    // At k = 15 the history holds 1 + 31 = 32 elements, the length at which the test above gets
    // its report. From there on the repetition count alone holds the result back.
    for (std::size_t k = 0; k < white.size() && firstReport < 0; ++k) {
        t.applier.CountReceivedMove();
        const auto a = t.applier.ApplyMove(Move(from, white[k], 0), t.seats);
        ASSERT_TRUE(a.has_value()) << k;
        from = white[k];
        if (a->result) {
            firstReport = static_cast<int>(k);
            break;
        }
        t.applier.CountReceivedMove();
        ASSERT_TRUE(t.applier.ApplyMove(k % 2 == 0 ? Move(5, 10, 1) : Move(10, 5, 1), t.seats));
    }
    // At k = 24 the kings stand on 27 and 5, as they did at 20 and 16. At k = 22 they stand on 22
    // and 5, as at 14 and 12, but 12 is one comparison too far back.
    EXPECT_EQ(firstReport, 24);
}

TEST(TakeBackMove, AfterOneMoveOfEachSideTheStartComesBackWithoutMark) {
    CDraughtsDiagram diagram(Dimension10x10());
    CDraughtsRules rules(Dimension10x10());
    MoveApplier applier(diagram, rules);
    applier.StartGame();
    const Snapshot start = diagram.Current();
    SeatView seats;
    ASSERT_TRUE(applier.ApplyMove(Move(32, 28, 0), seats));
    ASSERT_TRUE(applier.ApplyMove(Move(19, 23, 1), seats));
    ASSERT_TRUE(applier.ApplyMove(Move(28, 19, 0), seats)); // capture 23
    ASSERT_TRUE(applier.ApplyMove(Move(14, 23, 1), seats)); // recapture 19

    // One call undoes two half-moves, 14x23 and 28x19, so that side 0 is to move again. The last
    // move on the board is then black's 19-23, which is what gets marked.
    TakenBack back = applier.TakeBackMove(0);
    ASSERT_TRUE(back.lastMove.has_value());
    EXPECT_EQ(*back.lastMove, std::make_pair(19, 23));
    std::vector<int> movable;
    // The legal moves have to match the restored position too, not the one that was taken back.
    rules.GetMovablePieces(movable);
    EXPECT_EQ(movable, (std::vector<int>{28})); // 28 must take 23 again

    back = applier.TakeBackMove(0);
    EXPECT_FALSE(back.lastMove.has_value());
    EXPECT_EQ(diagram.Current(), start);
}

} // namespace
} // namespace tavlero
