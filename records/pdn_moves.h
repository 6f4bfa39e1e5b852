#pragma once
// Follows a game move by move with the rules, so both directions of the notation agree with what
// the board would accept: export names each stored move by its squares, import finds the stored
// move (and its route index) behind the squares written.

#include "rules/draughts_rules.h"
#include "rules/move_record.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavlero {

class PdnMoveWalker {
public:
    PdnMoveWalker(const Dimension& dimension, const Snapshot& start, int sideToMove);

    // "32-28" for a move, "28x19" for a capture, the whole path "47x38x24" only when more than one
    // capture route joins the two squares. nullopt when the move is not legal here.
    std::optional<std::string> Notate(const MoveRecord& move);

    // The legal move written as these squares (start, any landing squares, end). nullopt with the
    // reason when there is none, or more than one. Only the squares decide: "28-19" for a capture
    // is a slip of the writer, not another move.
    std::optional<MoveRecord> Resolve(std::span<const int> squares, std::string& reason);

    // Plays a move that Notate or Resolve accepted.
    void Play(const MoveRecord& move);

    int SideToMove() const { return m_side; }
    bool CanMove() const { return m_rules.HasMoves(); }
    const Snapshot& Position() const { return m_position; }

private:
    void Generate();

    const Dimension& m_dimension;
    CDraughtsRules m_rules;
    Snapshot m_position;
    int m_side;
    std::vector<std::vector<int>> m_routes; // reused between calls
};

} // namespace tavlero
