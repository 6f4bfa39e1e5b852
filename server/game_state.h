#pragma once
// The server's copy of one game: the position after every relayed move, checked with the rules, and the
// counts behind the draws the server decides. Side 0 moves first from the starting position.

#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"
#include "server/table_settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavlero::server {

// Half-moves counted up to and including the last move.
struct MoveCounters {
    int halfMoves = 0;
    int noCaptureHalfMoves = 0; // since the last capture
    int kingOnlyHalfMoves = 0;  // since the last capture or man move

    bool operator==(const MoveCounters&) const = default;
};

// The counted draw the limits give, in the order: 60 moves without a capture (5), 200 moves (6), only
// kings moved (4); nullopt when none is reached.
std::optional<std::int16_t> DecideCountedDraw(const MoveCounters& counters, const CountedDrawLimits& limits);

// The position model, able to start from any position.
class ServerDiagram final : public CDraughtsDiagram {
public:
    using CDraughtsDiagram::CDraughtsDiagram;
    void StartAt(const Snapshot& position) {
        ResetGame();
        m_current = position;
        m_history.push_back(position);
    }
};

class GameState {
public:
    GameState(const Dimension& dimension, const CountedDrawLimits& limits);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // The starting position, side 0 to move, no moves.
    void Start();
    // A position to start from instead (tests of the end rules); side 0 to move.
    void StartFrom(const Snapshot& position);
    // Start, then every move in order; false when one is not a legal move of its position (the game is
    // then back at the start).
    bool Replay(std::span<const MoveRecord> moves);

    // Applies a legal move of the side to move; its notation, or nullopt (nothing changes) when the
    // record is not one of the position's moves.
    std::optional<std::string> Apply(const MoveRecord& move);
    // Takes back one move of each side; false (nothing changes) with fewer than two moves.
    bool TakeBack();

    int SideToMove() const { return m_sideToMove; }
    int MoveCount() const { return m_diagram.GetMoveCount(); }
    const std::vector<MoveRecord>& Moves() const { return m_diagram.Moves(); }
    const std::vector<std::string>& Notation() const { return m_diagram.Notation(); }
    const Snapshot& Position() const { return m_diagram.Current(); }
    MoveCounters Counters() const { return m_counters.empty() ? m_startCounters : m_counters.back(); }

    // The side to move has no legal move.
    bool SideToMoveBlocked() const { return !m_rules.HasMoves(); }
    // The draw the server declares after the last move: a counted one, or 2 when neither side can move.
    // A side to move that is blocked while the other side could move has lost instead: nullopt.
    std::optional<std::int16_t> ServerDraw();
    // The last position occurred for the third time, compared as the mover's client compares it.
    bool IsThirdRepetition() const;
    // Seconds a side has used: its moves' clocks less the allowance per move.
    int UsedSeconds(int side, int allowance) const;

private:
    const Dimension& m_dimension;
    CountedDrawLimits m_limits;
    ServerDiagram m_diagram;
    CDraughtsRules m_rules; // holds the moves of the side to move
    CDraughtsRules m_probe; // for questions about the other side
    MoveApplier m_applier;
    int m_sideToMove = 0;
    std::vector<MoveCounters> m_counters; // after each move
    MoveCounters m_startCounters;
};

} // namespace tavlero::server
