#pragma once
// The move generator in its plain form: square by square on a 51-byte work board with a marker
// board for the captured pieces, each step as the rules read. It is slow and allocates freely; it is
// the reference CDraughtsRules and the search's successor lists are held against, on the same
// positions, entry for entry and in the same order.

#include "rules/board.h"
#include "rules/geometry.h"

#include <vector>

namespace tavlero {

struct MoveEntry {
    std::vector<int> route;    // start square, then every intermediate landing square
    std::vector<int> captured; // captured squares in capture order
    std::vector<int> targets;  // possible final squares
    bool operator==(const MoveEntry&) const = default;
};

class ReferenceRules {
public:
    explicit ReferenceRules(const Dimension& dimension) : m_dimension(dimension) {}

    // The legal moves of `side` (0, or any other value for side 1), in move-list order.
    std::vector<MoveEntry> GenerateMoves(const Snapshot& position, int side);

    // The steps, on the work board as GenerateMoves leaves it (the position it was last given).
    // A capture from s in direction d: the captured square and every landing square beyond it.
    bool CaptureStep(int s, int d, int& captured, std::vector<int>& landings) const;
    // The greatest number of pieces the piece on s can capture in one move.
    int LongestCapture(int s);
    // Every capture sequence from s of exactly m captures, appended to `out`.
    void EnumerateCaptures(int s, int m, int k, std::vector<int>& route, std::vector<int>& captured,
                           std::vector<MoveEntry>& out);
    // The squares a piece on s reaches without capturing, appended to `out`; false when none.
    bool SimpleMoves(int s, std::vector<int>& out) const;

private:
    bool IsMarked(int square) const { return m_marker[square] == kCapturedMark; }

    const Dimension& m_dimension;
    Snapshot m_work;
    Snapshot m_marker;
};

} // namespace tavlero
