#include "records/pdn_moves.h"

#include "rules/move_applier.h"

#include <algorithm>
#include <array>

namespace tavlero {
namespace {

std::string JoinSquares(std::span<const int> squares, char separator) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i != 0) {
            text.push_back(separator);
        }
        text += std::to_string(squares[i]);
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
        if (at + 1 >= route.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

PdnMoveWalker::PdnMoveWalker(const Dimension& dimension, const Snapshot& start, int sideToMove)
    : m_dimension(dimension), m_rules(dimension), m_position(start), m_side(sideToMove != 0 ? 1 : 0) {
    Generate();
}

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
        return JoinSquares(std::array{move.from, move.to}, '-');
    }
    m_routes.clear();
    m_rules.GetRoutes(move.from, move.to, m_routes);
    if (m_routes.size() > 1) {
        return JoinSquares(route, 'x');
    }
    return JoinSquares(std::array{move.from, move.to}, 'x');
}

std::optional<MoveRecord> PdnMoveWalker::Resolve(std::span<const int> squares, std::string& reason) {
    const int count = m_dimension.GetSquareCount();
    if (squares.size() < 2 ||
        std::any_of(squares.begin(), squares.end(), [&](int s) { return s < 1 || s > count; })) {
        reason = "not a square of this board";
        return std::nullopt;
    }
    const int from = squares.front();
    const int to = squares.back();
    m_routes.clear();
    m_rules.GetRoutes(from, to, m_routes);
    int found = -1;
    for (std::size_t k = 0; k < m_routes.size(); ++k) {
        if (!FitsRoute(squares, m_routes[k])) {
            continue;
        }
        if (found >= 0) {
            reason = "ambiguous: more than one capture route fits; write the whole path";
            return std::nullopt;
        }
        found = static_cast<int>(k);
    }
    if (found < 0) {
        reason =
            m_routes.empty() ? "not a legal move in this position" : "no capture route passes these squares";
        return std::nullopt;
    }
    std::vector<int> route;
    std::vector<int> captured;
    m_rules.GetRoute(from, to, found, route, captured);
    MoveRecord move;
    move.from = from;
    move.to = to;
    move.side = static_cast<std::int16_t>(m_side);
    move.pieceKind = IsKing(m_position[from]) ? kPieceKindKing : kPieceKindMan;
    move.routeIndex = static_cast<std::int16_t>(found);
    return move;
}

void PdnMoveWalker::Play(const MoveRecord& move) {
    std::vector<int> route;
    std::vector<int> captured;
    m_rules.GetRoute(move.from, move.to, move.routeIndex, route, captured);
    PlayOnBoard(m_position, move.from, move.to, captured, m_dimension);
    m_side = 1 - m_side;
    Generate();
}

} // namespace tavlero
