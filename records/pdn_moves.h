#pragma once
// Follows a game move by move with the rules, so both directions of the notation agree with what
// the board would accept: export names each stored move by its squares, import finds the stored
// move (and its route index) behind the squares written.
//
// A capture is the set of pieces it takes: routes that take the same pieces in another order leave
// the same position, so they are one move, and import keeps the first of them in the rules' order.

#include "records/pdn_error.h"
#include "rules/draughts_rules.h"
#include "rules/move_record.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavlero {

class PdnMoveWalker {
public:
    // `algebraic` names the squares of the 8x8 board by letter and row ("c3-d4") when notating.
    PdnMoveWalker(const Dimension& dimension, const Snapshot& start, int sideToMove, bool algebraic = false);

    // "32-28" for a move, "28x19" for a capture, the whole path "47x38x24" only when captures of
    // other pieces also join the two squares. nullopt when the move is not legal here.
    std::optional<std::string> Notate(const MoveRecord& move);

    // The legal move written as these squares (start, any landing squares, end; 0 for a square not
    // on the board), or why there is none or more than one. Only the squares decide: "28-19" for a
    // capture is a slip of the writer, not another move.
    errors::Result<MoveRecord, PdnError> Resolve(std::span<const int> squares);

    // Every move the squares may mean, one for each set of pieces taken, in the rules' order: more
    // than one only for an ambiguous capture, which the moves after it may still settle.
    errors::Result<std::vector<MoveRecord>, PdnError> Candidates(std::span<const int> squares);

    // Plays a move that Notate or Resolve accepted.
    void Play(const MoveRecord& move);

    int SideToMove() const { return m_side; }
    bool CanMove() const { return m_rules.HasMoves(); }
    const Snapshot& Position() const { return m_position; }

private:
    void Generate();
    // The pieces route k of GetRoutes(from, to) takes, in ascending order.
    std::vector<int> CapturedSet(int from, int to, std::size_t k) const;

    const Dimension& m_dimension;
    CDraughtsRules m_rules;
    Snapshot m_position;
    int m_side;
    bool m_algebraic;
    std::vector<std::vector<int>> m_routes; // reused between calls
};

} // namespace tavlero
