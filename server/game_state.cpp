/*
 * Keeps three things in step for one game: the diagram with its history, the moves generated in
 * m_rules, and one MoveCounters entry per applied move. Apply lets the applier check and make the
 * move, then pushes new counters and flips the side; TakeBack undoes two half-moves of both.
 * ServerDraw and IsThirdRepetition judge the position that results.
 */
#include "server/game_state.h"

namespace tavlero::server {

// A limit of 60 moves is reached at 120 half-moves. When several limits are reached at once, the
// first test decides the reason.
std::optional<std::int16_t> DecideCountedDraw(const MoveCounters& c, const CountedDrawLimits& limits) {
    // The limits count moves of each side; the counters count half-moves.
    if (c.noCaptureHalfMoves >= 2 * limits.noCaptureMoves) {
        return reason::kNoCapture60;
    }
    if (c.halfMoves >= 2 * limits.totalMoves) {
        return reason::kNoDecision200;
    }
    if (c.kingOnlyHalfMoves >= 2 * limits.kingOnlyMoves) {
        return reason::kUnchanged;
    }
    return std::nullopt;
}

GameState::GameState(const Dimension& dimension, const CountedDrawLimits& limits)
    : m_dimension(dimension), m_limits(limits), m_diagram(dimension), m_rules(dimension), m_probe(dimension),
      m_applier(m_diagram, m_rules) {
    Start();
}

void GameState::Start() {
    m_applier.StartGame();
    m_sideToMove = 0;
    m_counters.clear();
    m_startCounters = {};
}

void GameState::StartFrom(const Snapshot& position) {
    m_diagram.StartAt(position);
    // The applier is bypassed here, so the moves that SideToMoveBlocked asks about have to be
    // generated directly.
    m_rules.GenerateMoves(position, 0);
    m_sideToMove = 0;
    m_counters.clear();
    m_startCounters = {};
}

bool GameState::Replay(std::span<const MoveRecord> moves) {
    Start();
    for (const MoveRecord& move : moves) {
        if (!Apply(move)) {
            Start();
            return false;
        }
    }
    return true;
}

std::optional<std::string> GameState::Apply(const MoveRecord& move) {
    if (move.side != m_sideToMove) {
        return std::nullopt;
    }
    // Read before the move is applied, because afterwards the square may no longer hold the piece.
    // A square out of range reads as 0 instead of indexing past the board.
    const std::uint8_t piece =
        move.from >= 1 && move.from <= kMaxSquares ? m_diagram.Current()[move.from] : std::uint8_t{0};
    // The applier's own end checks are for clients; the server decides from the counters below.
    auto applied = m_applier.ApplyMove(move, SeatView{});
    if (!applied) {
        return std::nullopt;
    }
    MoveCounters next = Counters();
    ++next.halfMoves;
    const bool capture = !applied->captured.empty();
    next.noCaptureHalfMoves = capture ? 0 : next.noCaptureHalfMoves + 1;
    // A man move resets only this count; a capture, even by a king, resets both.
    next.kingOnlyHalfMoves = capture || !IsKing(piece) ? 0 : next.kingOnlyHalfMoves + 1;
    m_counters.push_back(next);
    m_sideToMove = 1 - m_sideToMove;
    return std::move(applied->notation);
}

bool GameState::TakeBack() {
    if (m_diagram.GetMoveCount() < 2) {
        return false;
    }
    // A full move back leaves the same side to move.
    m_applier.TakeBackMove(m_sideToMove);
    m_counters.resize(m_counters.size() >= 2 ? m_counters.size() - 2 : 0);
    return true;
}

std::optional<std::int16_t> GameState::ServerDraw() {
    if (SideToMoveBlocked()) {
        // m_probe is used so that m_rules keeps the moves of the side to move.
        m_probe.GenerateMoves(m_diagram.Current(), 1 - m_sideToMove);
        if (m_probe.HasMoves()) {
            return std::nullopt; // the side that just moved has won; its client says so
        }
        return reason::kNoPieceCanMove;
    }
    return DecideCountedDraw(Counters(), m_limits);
}

bool GameState::IsThirdRepetition() const {
    const auto& history = m_diagram.History();
    if (history.size() <= 30) {
        return false;
    }
    const int squares = m_dimension.GetSquareCount();
    const Snapshot& now = history.back();
    int same = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        // Steps of two half-moves compare positions with the same side to move. The first step
        // compares the last position with itself, so two earlier matches make three. With 31
        // entries, the fewest that get here, the oldest index read is 12.
        const Snapshot& old = history[history.size() - 1 - 2 * i];
        bool equal = true;
        for (int n = 1; n <= squares && equal; ++n) {
            equal = old[n] == now[n];
        }
        same += equal ? 1 : 0;
    }
    return same >= 3;
}

int GameState::UsedSeconds(int side, int allowance) const {
    int used = 0;
    for (const MoveRecord& move : m_diagram.Moves()) {
        if (move.side == side) {
            // A move quicker than the allowance gives time back: with 5 allowed, clocks of 3 and
            // 10 add up to 3.
            used += move.clock - allowance;
        }
    }
    return used;
}

} // namespace tavlero::server
