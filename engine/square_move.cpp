#include "engine/square_move.h"

#include "rules/move_applier.h"

#include <algorithm>

namespace tavlero::engine {

std::vector<LegalMove> LegalMoves(CDraughtsRules& rules, const Snapshot& position, int side) {
    rules.GenerateMoves(position, side);
    std::vector<LegalMove> out;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const auto route = rules.Route(k);
        const auto captured = rules.Captures(k);
        for (const int to : rules.Targets(k)) {
            // The route index counts the earlier moves between the same two squares.
            const auto index = std::count_if(out.begin(), out.end(), [&](const LegalMove& m) {
                return m.move.from == route[0] && m.move.to == to;
            });
            out.push_back(LegalMove{SquareMove{route[0], to, {captured.begin(), captured.end()}},
                                    static_cast<std::int16_t>(index)});
        }
    }
    return out;
}

std::optional<LegalMove> MatchLegalMove(CDraughtsRules& rules, const Snapshot& position, int side,
                                        const SquareMove& move) {
    const auto sorted = [](std::vector<int> squares) {
        std::sort(squares.begin(), squares.end());
        return squares;
    };
    const std::vector<int> wanted = sorted(move.captured);
    std::optional<LegalMove> found;
    std::vector<int> foundSet;
    for (LegalMove& legal : LegalMoves(rules, position, side)) {
        if (legal.move.from != move.from || legal.move.to != move.to) {
            continue;
        }
        std::vector<int> captured = sorted(legal.move.captured);
        if (!wanted.empty() && captured != wanted) {
            continue;
        }
        if (!found) {
            found = std::move(legal);
            foundSet = std::move(captured);
        } else if (captured != foundSet) {
            return std::nullopt; // two different captures between the same squares: the peer must say which
        }
        // Routes that take the same pieces end in the same position: the first stands for all.
    }
    return found;
}

void PlaySquareMove(Snapshot& position, const SquareMove& move, const Dimension& dimension) {
    PlayOnBoard(position, move.from, move.to, move.captured, dimension);
}

} // namespace tavlero::engine
