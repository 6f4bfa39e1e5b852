/*
 * Plays an accepted move on the diagram, then generates the other side's moves and reads the
 * outcome from them: blocked, forced to one piece, or a result to send. StartGame, ApplyMove and
 * TakeBackMove each regenerate the rules' move list after changing the position, because ApplyMove
 * looks up the next record in that list. PlayOnBoard and MoveNotation keep no state.
 */
#include "rules/move_applier.h"

#include <cstdio>

namespace tavlero {

void PlayOnBoard(Snapshot& board, int from, int to, std::span<const int> captured, const Dimension& dim) {
    std::uint8_t p = board[from];
    board[from] = 0;
    for (int c : captured) {
        board[c] = 0;
    }
    if (IsMan(p) && dim.IsPromotionSquare(p, to)) {
        ++p;
    }
    // Written last, so a capture that ends on its starting square still leaves the piece there.
    board[to] = p;
}

std::string MoveNotation(std::span<const int> route, bool capture) {
    char buffer[16];
    std::string text;
    if (!capture) {
        std::snprintf(buffer, sizeof buffer, "%d--%d", route[0], route.size() > 1 ? route[1] : route[0]);
        return buffer;
    }
    // The route must not be empty, since back() is read below.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%d×", route[i]);
        text += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%d", route.back());
    return text + buffer;
}

void MoveApplier::StartGame() {
    m_diagram.ResetGame();
    m_diagram.SetupPosition(-1);
    m_rules.GenerateMoves(m_diagram.Current(), 0);
}

std::optional<AppliedMove> MoveApplier::ApplyMove(const MoveRecord& r, const SeatView& seats) {
    AppliedMove out;
    // The generated moves belong to the side to move; a record claiming another side is not one of them.
    if ((r.side != 0 && r.side != 1) || r.from < 1 || r.from >= kBoardBytes ||
        SideNibble(m_diagram.Current()[r.from]) != SideNibbleOf(r.side)) {
        return std::nullopt;
    }
    m_rules.GetRoute(r.from, r.to, r.routeIndex, out.route, out.captured);
    // Tested before anything is added to the diagram, so a rejected record leaves no trace there.
    if (out.route.empty()) {
        return std::nullopt;
    }
    const Dimension& dim = m_rules.GetDimension();
    out.notation = MoveNotation(out.route, !out.captured.empty());
    m_diagram.AddNotation(out.notation);

    out.before = m_diagram.Current();
    out.withoutMover = out.before;
    out.withoutMover[r.from] = 0;
    for (int c : out.captured) {
        out.withoutMover[c] = 0;
    }
    out.after = out.before;
    PlayOnBoard(out.after, r.from, r.to, out.captured, dim);

    m_diagram.AddMove(r, out.after);
    const int nextSide = 1 - r.side;
    m_rules.GenerateMoves(out.after, nextSide);

    m_movable.clear();
    m_rules.GetMovablePieces(m_movable);
    // Equal ends are taken as one movable piece, even if its square is listed more than once.
    if (!m_movable.empty() && m_movable.front() == m_movable.back()) {
        out.forcedSquare = m_movable.front();
    }
    out.blocked = m_movable.empty();

    // Replayed moves yield no result: with 12 to replay, the first can come at a received count of
    // 13. A blocked side is reported whoever moved, a repetition only after the local side's move.
    if (m_receivedMoves > m_movesToReplay) {
        if (m_movable.empty()) {
            out.result = GameResult{seats.localSeat, kResultKindWin, seats.seatOfSide[r.side], reason::kNoLegalMove};
        } else if (r.side == seats.localSide && IsThirdRepetition()) {
            out.result = GameResult{seats.localSeat, kResultKindDraw, seats.localSeat, reason::kRepetition};
        }
    }
    return out;
}

bool MoveApplier::IsThirdRepetition() const {
    const auto& history = m_diagram.History();
    // With at least 31 entries, the deepest look back of 18 half-moves stays inside the history.
    if (history.size() <= 30) {
        return false;
    }
    const int squares = m_rules.GetDimension().GetSquareCount();
    const Snapshot& now = history.back();
    int same = 0;
    // Positions two half-moves apart, so the side to move is the same in every compared pair; the
    // first comparison is the new position with itself.
    for (int i = 0; i < 10; ++i) {
        const Snapshot& old = history[history.size() - 1 - static_cast<std::size_t>(2 * i)];
        bool equal = true;
        for (int n = 1; n <= squares && equal; ++n) {
            equal = old[n] == now[n];
        }
        same += equal ? 1 : 0;
    }
    // The position matches itself once, so two earlier matches are enough.
    return same >= 3;
}

TakenBack MoveApplier::TakeBackMove(int sideToMove) {
    m_diagram.TakeBackRound();
    // The previous move list belongs to the position just undone.
    m_rules.GenerateMoves(m_diagram.Current(), sideToMove);
    TakenBack out;
    if (m_diagram.GetMoveCount() > 0) {
        MoveRecord last;
        m_diagram.GetLastMove(last);
        out.lastMove = std::make_pair(static_cast<int>(last.from), static_cast<int>(last.to));
    }
    return out;
}

} // namespace tavlero
