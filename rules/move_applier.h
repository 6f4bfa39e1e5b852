#pragma once
// Applying a relayed move to the game's position and taking a full move back. The board window owns
// one of these; it does not paint or send anything itself but tells its owner what to do: which
// animation to run, which square to mark, which result to send.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/result_reason.h"

namespace tavlero {

// Who is who at the table, as far as the end checks need it.
struct SeatView {
    std::int16_t localSeat = 0;
    std::int16_t localSide = 0;
    std::int16_t seatOfSide[2] = {0, 1}; // the seat whose side index is 0 and 1
};

struct AppliedMove {
    std::vector<int> route;    // start square, landing squares, final square
    std::vector<int> captured; // in capture order
    std::string notation;      // UTF-8: "32--28" or "28×19×10"
    Snapshot before;           // the position before the move
    Snapshot withoutMover;     // neither the moving piece nor the captured ones: the animation's ground
    Snapshot after;
    std::optional<int> forcedSquare;  // only one piece of the side to move can move
    bool blocked = false;             // the side to move has no move: the game is over
    std::optional<GameResult> result; // to be sent: the side to move cannot move, or a repetition
};

struct TakenBack {
    std::optional<std::pair<int, int>> lastMove; // from and to of the last remaining move
};

// Board operations shared by the applier and the search tools: lift the piece on `from`, clear the
// captured squares, put the piece on `to`, promoting a man that ends on its promotion row.
void PlayOnBoard(Snapshot& board, int from, int to, std::span<const int> captured, const Dimension& dim);

// Notation of a route: "%d--%d" for a simple move, "%d×" for every route square but the last of a capture.
std::string MoveNotation(std::span<const int> route, bool capture);

class MoveApplier {
public:
    MoveApplier(CDraughtsDiagram& diagram, CDraughtsRules& rules) : m_diagram(diagram), m_rules(rules) {}

    // Resets the position to the start and generates side 0's moves.
    void StartGame();

    // The move must be one of the generated moves of the current position; otherwise nothing changes
    // and nullopt comes back.
    std::optional<AppliedMove> ApplyMove(const MoveRecord& record, const SeatView& seats);

    // Undoes the last full move and regenerates the moves of `sideToMove`.
    TakenBack TakeBackMove(int sideToMove);

    std::int16_t ReceivedMoves() const { return m_receivedMoves; }
    void SetReceivedMoves(std::int16_t n) { m_receivedMoves = n; }
    void CountReceivedMove() { ++m_receivedMoves; }
    std::int16_t MovesToReplay() const { return m_movesToReplay; }
    void SetMovesToReplay(std::int16_t n) { m_movesToReplay = n; }

private:
    bool IsThirdRepetition() const;

    CDraughtsDiagram& m_diagram;
    CDraughtsRules& m_rules;
    std::int16_t m_receivedMoves = 0;
    std::int16_t m_movesToReplay = 0;
    std::vector<int> m_movable; // kept to reuse its capacity
};

} // namespace tavlero
