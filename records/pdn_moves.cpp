/*
 * Walks a game forward one move at a time, translating between stored moves and written squares.
 * The constructor and Play both end by generating the moves of the side to move, and Notate and
 * Candidates look routes up in that generation, so a move has to be notated or resolved before it
 * is played. Resolve is Candidates narrowed to a single answer.
 */
#include "records/pdn_moves.h"

#include "records/pdn_squares.h"
#include "rules/move_applier.h"

#include <algorithm>
#include <array>

namespace tavlero {
namespace {

std::string JoinSquares(std::span<const int> squares, char separator, const Dimension& dimension,
                        bool algebraic) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i != 0) {
            text.push_back(separator);
        }
        text += PdnSquareName(squares[i], dimension, algebraic);
    }
    return text;
}

// Whether `written` (start, some landing squares, end) is `route` with landing squares left out.
bool FitsRoute(std::span<const int> written, const std::vector<int>& route) {
    if (written.front() != route.front() || written.back() != route.back()) {
        return false;
    }
    std::size_t at = 1;
    for (std::size_t i = 1; i + 1 < written.size(); ++i) {
        while (at + 1 < route.size() && route[at] != written[i]) {
            ++at;
        }
        // The last square of the route is kept for the written end, so a landing square must be
        // found before it.
        if (at + 1 >= route.size()) {
            return false;
        }
        // Stepping past the match keeps the order: for a route 1, 2, 3, 4 the squares 1, 3, 4 fit,
        // but 1, 3, 2, 4 do not.
        ++at;
    }
    return true;
}

} // namespace

// The walker keeps a reference to the dimension, which must outlive it. Any nonzero side becomes
// 1, because Play switches sides with 1 - m_side.
PdnMoveWalker::PdnMoveWalker(const Dimension& dimension, const Snapshot& start, int sideToMove,
                             bool algebraic)
    : m_dimension(dimension), m_rules(dimension), m_position(start), m_side(sideToMove != 0 ? 1 : 0),
      m_algebraic(algebraic) {
    Generate();
}

std::vector<int> PdnMoveWalker::CapturedSet(int from, int to, std::size_t k) const {
    std::vector<int> route;
    std::vector<int> captured;
    m_rules.GetRoute(from, to, static_cast<int>(k), route, captured);
    // Sorted, two routes that take the same pieces in a different order compare equal.
    std::sort(captured.begin(), captured.end());
    return captured;
}

// Must run after each change of m_position or m_side; otherwise route lookups and CanMove would
// answer for the previous position.
void PdnMoveWalker::Generate() {
    m_rules.GenerateMoves(m_position, m_side);
}

std::optional<std::string> PdnMoveWalker::Notate(const MoveRecord& move) {
    if (move.side != m_side || move.from < 1 || move.from > m_dimension.GetSquareCount() || move.to < 1 ||
        move.to > m_dimension.GetSquareCount()) {
        return std::nullopt;
    }
    std::vector<int> route;
    std::vector<int> captured;
    m_rules.GetRoute(move.from, move.to, move.routeIndex, route, captured);
    if (route.empty()) {
        return std::nullopt;
    }
    if (captured.empty()) {
        return JoinSquares(std::array{move.from, move.to}, '-', m_dimension, m_algebraic);
    }
    m_routes.clear();
    m_rules.GetRoutes(move.from, move.to, m_routes);
    std::sort(captured.begin(), captured.end());
    // One route with another set of pieces is enough to need the full path; if all sets are equal,
    // the two ends suffice, since Candidates folds such routes into one move.
    for (std::size_t k = 0; k < m_routes.size(); ++k) {
        if (CapturedSet(move.from, move.to, k) != captured) {
            return JoinSquares(route, 'x', m_dimension, m_algebraic);
        }
    }
    return JoinSquares(std::array{move.from, move.to}, 'x', m_dimension, m_algebraic);
}

errors::Result<MoveRecord, PdnError> PdnMoveWalker::Resolve(std::span<const int> squares) {
    auto candidates = Candidates(squares);
    if (!candidates) {
        return candidates.error();
    }
    if (candidates->size() > 1) {
        return PdnError::kAmbiguousCapture;
    }
    // A successful result holds at least one move, so front() is valid here.
    return candidates->front();
}

errors::Result<std::vector<MoveRecord>, PdnError> PdnMoveWalker::Candidates(std::span<const int> squares) {
    if (squares.size() < 2 || std::find(squares.begin(), squares.end(), 0) != squares.end()) {
        return PdnError::kNotASquare;
    }
    const int from = squares.front();
    const int to = squares.back();
    m_routes.clear();
    m_rules.GetRoutes(from, to, m_routes);
    std::vector<std::vector<int>> sets(m_routes.size());
    for (std::size_t k = 0; k < m_routes.size(); ++k) {
        sets[k] = CapturedSet(from, to, k);
    }
    // For each set of pieces that a fitting route takes, the first route in the rules' order that
    // takes it, whichever of those routes was written.
    std::vector<MoveRecord> moves;
    for (std::size_t k = 0; k < m_routes.size(); ++k) {
        if (!FitsRoute(squares, m_routes[k])) {
            continue;
        }
        // With sets A, B, A, a text that fits only route 2 is stored with index 0, the first route
        // that takes A.
        const auto first =
            static_cast<std::int16_t>(std::find(sets.begin(), sets.end(), sets[k]) - sets.begin());
        // When routes 0 and 2 both fit, the second would add the same move again and make a clear
        // capture look ambiguous.
        if (std::any_of(moves.begin(), moves.end(),
                        [&](const MoveRecord& m) { return m.routeIndex == first; })) {
            continue;
        }
        MoveRecord move;
        move.from = from;
        move.to = to;
        move.side = static_cast<std::int16_t>(m_side);
        // The kind is read while the piece still stands on its start square. The move number is
        // left to the caller.
        move.pieceKind = IsKing(m_position[from]) ? kPieceKindKing : kPieceKindMan;
        move.routeIndex = first;
        moves.push_back(move);
    }
    if (moves.empty()) {
        return m_routes.empty() ? PdnError::kIllegalMove : PdnError::kNoRouteThroughSquares;
    }
    return moves;
}

void PdnMoveWalker::Play(const MoveRecord& move) {
    std::vector<int> route;
    std::vector<int> captured;
    // The captured pieces are fetched before the board changes, as routeIndex counts within the
    // current generation. Legality is not checked here.
    m_rules.GetRoute(move.from, move.to, move.routeIndex, route, captured);
    PlayOnBoard(m_position, move.from, move.to, captured, m_dimension);
    m_side = 1 - m_side;
    Generate();
}

} // namespace tavlero
