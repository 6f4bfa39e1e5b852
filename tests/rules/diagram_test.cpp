/*
 * Checks how a CDraughtsDiagram keeps a game's positions, moves and notation in step, and how
 * piece codes turn into CBasePiece objects. The tests play moves by hand: they edit a copy of the
 * current Snapshot and pass it to AddMove with a MoveRecord, so no move generator takes part. Once
 * a game is set up, the history holds one position more than there are moves, because its first
 * entry is the start. Taking back or cutting moves must shorten the history, moves and notation
 * together and bring Current() back to the matching position.
 */
#include <gtest/gtest.h>

#include "rules/diagram.h"

namespace tavlero {
namespace {

// Sets just these three fields, and the GetLastMove checks rely on two records built from the same
// numbers comparing equal.
MoveRecord Move(int from, int to, int side) {
    MoveRecord r;
    r.from = from;
    r.to = to;
    r.side = static_cast<std::int16_t>(side);
    return r;
}

TEST(Diagram, StartingAGameLeavesOneHistoryEntryAndMoveNumberOne) {
    CDraughtsDiagram d(Dimension10x10());
    // Leaves a move number, a notation line and a move behind first, so the checks after the reset
    // cannot pass merely because the diagram was new.
    d.SetMoveNumber(7);
    d.AddNotation("x");
    d.AddMove(Move(1, 2, 0), Snapshot{});
    d.ResetGame();
    d.SetupPosition(-1);
    EXPECT_EQ(d.GetMoveNumber(), 1);
    ASSERT_EQ(d.History().size(), 1u);
    EXPECT_EQ(d.History()[0], d.Current());
    EXPECT_EQ(d.GetMoveCount(), 0);
    EXPECT_TRUE(d.Notation().empty());
    EXPECT_EQ(d.CountPieces(0), 20);
    EXPECT_EQ(d.CountPieces(1), 20);

    // SetupPosition(-1) above starts the game; the arguments tried here must change neither the
    // board nor the history length.
    const Snapshot before = d.Current();
    for (int which : {0, 1, -2, 5}) {
        d.SetupPosition(which);
    }
    EXPECT_EQ(d.Current(), before);
    EXPECT_EQ(d.History().size(), 1u);
}

TEST(Diagram, SmallBoardCountsTwelvePerSide) {
    CDraughtsDiagram d(Dimension8x8());
    d.SetupPosition(-1);
    // Three rows of four men, against four rows of five on the larger board, which gives the 20
    // checked above.
    EXPECT_EQ(d.CountPieces(0), 12);
    EXPECT_EQ(d.CountPieces(1), 12);
}

TEST(Diagram, TakeBackRoundNeedsTwoMovesAndRestoresThePositionBefore) {
    CDraughtsDiagram d(Dimension10x10());
    d.SetupPosition(-1);
    const Snapshot start = d.Current();
    Snapshot a = start;
    // Snapshots are indexed by square number, and 0 means an empty square.
    a[32] = 0;
    a[28] = kManSide0;
    d.AddNotation("32--28");
    d.AddMove(Move(32, 28, 0), a);

    d.TakeBackRound(); // one move only: nothing happens
    EXPECT_EQ(d.GetMoveCount(), 1);
    EXPECT_EQ(d.Current(), a);

    Snapshot b = a;
    b[19] = 0;
    b[23] = kManSide1;
    d.AddNotation("19--23");
    d.AddMove(Move(19, 23, 1), b);
    // Moves the number on, so that the final check for 1 shows that taking back the round restores
    // it too.
    d.NextMoveNumber();
    EXPECT_EQ(d.Current(), b);

    MoveRecord last;
    d.GetLastMove(last);
    EXPECT_EQ(last, Move(19, 23, 1));

    d.TakeBackRound();
    EXPECT_EQ(d.Current(), start);
    EXPECT_EQ(d.History().size(), 1u);
    EXPECT_EQ(d.GetMoveCount(), 0);
    EXPECT_TRUE(d.Notation().empty());
    EXPECT_EQ(d.GetMoveNumber(), 1);

    // With no moves left, GetLastMove must leave its argument alone; 9 to 9 is a record no move of
    // this game has, so a write would show.
    MoveRecord untouched = Move(9, 9, 1);
    d.GetLastMove(untouched);
    EXPECT_EQ(untouched, Move(9, 9, 1));
}

TEST(Diagram, KeepMovesCutsTheThreeListsTogether) {
    CDraughtsDiagram d(Dimension10x10());
    d.SetupPosition(-1);
    const Snapshot start = d.Current();
    Snapshot a = start;
    a[32] = 0;
    a[28] = kManSide0;
    Snapshot b = a;
    b[19] = 0;
    b[23] = kManSide1;
    d.AddNotation("32--28");
    d.AddMove(Move(32, 28, 0), a);
    d.AddNotation("19--23");
    d.AddMove(Move(19, 23, 1), b);

    d.KeepMoves(5); // beyond the game: all stays
    EXPECT_EQ(d.GetMoveCount(), 2);
    EXPECT_EQ(d.Current(), b);

    d.KeepMoves(1);
    EXPECT_EQ(d.GetMoveCount(), 1);
    // One move kept means two positions kept: the start and the board after 32-28.
    ASSERT_EQ(d.History().size(), 2u);
    EXPECT_EQ(d.Notation(), std::vector<std::string>{"32--28"});
    EXPECT_EQ(d.Current(), a);

    // Zero is a valid count, unlike -1 below, and goes back to the start position, which stays in
    // the history.
    d.KeepMoves(0);
    EXPECT_EQ(d.History().size(), 1u);
    EXPECT_TRUE(d.Notation().empty());
    EXPECT_EQ(d.Current(), start);

    d.KeepMoves(-1); // no such count: nothing changes
    EXPECT_EQ(d.Current(), start);
    CDraughtsDiagram empty(Dimension10x10());
    empty.KeepMoves(0); // no history at all: nothing to keep, nothing to read
    EXPECT_TRUE(empty.History().empty());
}

TEST(Diagram, OpponentAndPieceLookups) {
    CDraughtsDiagram d(Dimension10x10());
    const Dimension& dim = Dimension10x10();
    // Pieces are written straight into the current board, without SetupPosition or a move.
    d.Current()[1] = kManSide1;
    d.Current()[2] = kManSide0;
    d.Current()[3] = kKingSide1;
    const CBasePoint empty = dim.SquareToPoint(10);
    // An empty first square is treated like side 0: the side 1 man on square 1 is its opponent,
    // the side 0 man on square 2 is not.
    EXPECT_TRUE(d.IsOpponent(empty, dim.SquareToPoint(1)));
    EXPECT_FALSE(d.IsOpponent(empty, dim.SquareToPoint(2)));
    EXPECT_TRUE(d.IsOpponent(dim.SquareToPoint(2), dim.SquareToPoint(3)));

    const CBasePiece* king = d.GetPiece(dim.SquareToPoint(3));
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->kindId, 1);
    EXPECT_EQ(king->side, 1);
    EXPECT_EQ(d.GetPiece(empty), nullptr);
    EXPECT_TRUE(d.HasPiece(dim.SquareToPoint(1)));
    EXPECT_FALSE(d.HasPiece(empty));
}

TEST(Piece, StaticPiecesAndLiveCount) {
    struct Case {
        std::uint8_t code;
        int kind;
        int side;
    };
    // The low digit gives the kind, 2 becoming kindId 6 and 3 becoming kindId 1, and 0x10 marks
    // side 1.
    for (const Case c : {Case{0x02, 6, 0}, Case{0x03, 1, 0}, Case{0x12, 6, 1}, Case{0x13, 1, 1}}) {
        const CBasePiece* p = PieceForCode(c.code);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kindId, c.kind);
        EXPECT_EQ(p->side, c.side);
        EXPECT_EQ(p->flag1, 1);
        EXPECT_EQ(p->flag2, 1);
    }
    // Low digits other than 2 and 3 must give no piece, with or without the side bit.
    for (std::uint8_t code : {0x00, 0x01, 0x04, 0x0F, 0x11, 0x14, 0xFF}) {
        EXPECT_EQ(PieceForCode(code), nullptr) << int(code);
    }
    const CBasePiece man = *PieceForCode(0x02);
    const CBasePiece king = *PieceForCode(0x13);
    EXPECT_TRUE(man.IsEnemyOf(king));
    // A king ranks lower than a man here, in line with kindId 1 against 6 and not with playing
    // strength.
    EXPECT_TRUE(king.IsLowerThan(man));
    EXPECT_TRUE(man.IsHigherThan(king));
    EXPECT_TRUE(man.IsSameAs(*PieceForCode(0x02)));
    EXPECT_FALSE(man.IsSameAs(*PieceForCode(0x12)));

    // Read after man and king exist, so both are in the baseline. The block adds a constructed and
    // a copied piece, and leaving it must take both off again.
    const int before = CBasePiece::LiveCount();
    {
        CBasePiece a(6, 0);
        CBasePiece b = a;
        EXPECT_EQ(CBasePiece::LiveCount(), before + 2);
    }
    EXPECT_EQ(CBasePiece::LiveCount(), before);
}

} // namespace
} // namespace tavlero
