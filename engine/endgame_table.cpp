#include "engine/endgame_table.h"

#include "engine/move_list.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace tavlero::engine {

namespace {

using bits::BitAt;
using bits::CountBits;

constexpr Bits MaterialGroups(const State& s, std::size_t g) {
    // Groups in a fixed order: side 0's men, its kings, side 1's men, its kings.
    return g == 0 ? s.men[0] : g == 1 ? s.kings[0] : g == 2 ? s.men[1] : s.kings[1];
}

} // namespace

template <class G> typename EndgameTable<G>::Material EndgameTable<G>::MaterialOf(const State& s) {
    Material m = 0;
    for (std::size_t g = 0; g < 4; ++g) {
        m |= static_cast<Material>(CountBits(MaterialGroups(s, g))) << (8 * g);
    }
    return m;
}

// The squares of the pieces group by group, each group's in ascending order, as digits of a number
// with one digit per piece; the side to move is the last digit.
template <class G> std::size_t EndgameTable<G>::IndexOf(const State& s) {
    std::size_t index = 0;
    for (std::size_t g = 0; g < 4; ++g) {
        for (Bits b = MaterialGroups(s, g); b != 0; b &= b - 1) {
            index = index * G::kSquares + static_cast<std::size_t>(G::Square(bits::Lowest(b)) - 1);
        }
    }
    return index * 2 + static_cast<std::size_t>(s.side);
}

template <class G> std::int16_t EndgameTable<G>::Lookup(const State& s) const {
    if (s.Pieces(s.side) == 0) {
        return static_cast<std::int16_t>(-kWinBase); // nothing left to move: lost now
    }
    const auto at = m_tables.find(MaterialOf(s));
    return at == m_tables.end() ? kUnknown : at->second[IndexOf(s)];
}

template <class G> void EndgameTable<G>::Solve(Material m) {
    std::array<int, 4> count{};
    int pieces = 0;
    for (std::size_t g = 0; g < 4; ++g) {
        count[g] = static_cast<int>((m >> (8 * g)) & 0xFF);
        pieces += count[g];
    }
    std::size_t size = 2;
    for (int i = 0; i < pieces; ++i) {
        size *= G::kSquares;
    }
    std::vector<std::int16_t>& table = m_tables[m];
    table.assign(size, kUnknown);
    // The positions of the material: each index whose squares are distinct, ascending within a group,
    // and with no man on its own crowning row (a man there would be a king).
    std::vector<std::pair<std::size_t, State>> open;
    for (std::size_t index = 0; index < size; ++index) {
        State s;
        s.side = static_cast<int>(index % 2);
        std::size_t rest = index / 2;
        std::array<int, kTablePieces> squares{};
        for (int i = pieces - 1; i >= 0; --i) {
            squares[static_cast<std::size_t>(i)] = static_cast<int>(rest % G::kSquares) + 1;
            rest /= G::kSquares;
        }
        bool valid = true;
        Bits all = 0;
        int i = 0;
        for (std::size_t g = 0; g < 4 && valid; ++g) {
            int previous = 0;
            for (int k = 0; k < count[g]; ++k, ++i) {
                const int square = squares[static_cast<std::size_t>(i)];
                const Bits bit = G::BitOfSquare(square);
                const bool man = g % 2 == 0;
                const std::size_t side = g / 2;
                valid = valid && square > previous && (all & bit) == 0 &&
                        !(man && (bit & G::kTables.promotion[side]) != 0);
                previous = square;
                all |= bit;
                (man ? s.men : s.kings)[side] |= bit;
            }
        }
        if (valid) {
            open.emplace_back(index, s);
        } else {
            table[index] = 0;
        }
    }
    bits::SuccessorList list;
    std::vector<SearchMove> moves;
    for (bool changed = true; changed;) {
        changed = false;
        std::size_t kept = 0;
        for (const auto& [index, s] : open) {
            ListMoves<G>(s, list, moves);
            std::int16_t value = kUnknown;
            if (moves.empty()) {
                value = static_cast<std::int16_t>(-kWinBase);
            } else {
                int bestLoss = -1; // fewest plies to a lost position of the other side
                int longestWin = 0;
                bool allWon = true;
                for (const SearchMove& move : moves) {
                    State child = s;
                    Undo u;
                    child.Make(move, u);
                    const std::int16_t v = Lookup(child);
                    if (v != kUnknown && v < 0) {
                        const int plies = kWinBase + v;
                        bestLoss = bestLoss < 0 ? plies : std::min(bestLoss, plies);
                    }
                    if (v == kUnknown || v <= 0) {
                        allWon = false;
                    } else {
                        longestWin = std::max(longestWin, kWinBase - v);
                    }
                }
                if (bestLoss >= 0) {
                    value = static_cast<std::int16_t>(kWinBase - (bestLoss + 1));
                } else if (allWon) {
                    value = static_cast<std::int16_t>(-(kWinBase - (longestWin + 1)));
                }
            }
            if (value != kUnknown) {
                table[index] = value;
                changed = true;
            } else {
                open[kept++] = {index, s};
            }
        }
        open.resize(kept);
    }
    for (const auto& entry : open) {
        table[entry.first] = 0; // never decided: a draw
    }
}

template <class G> EndgameTable<G>::EndgameTable() {
    // Fewer pieces first, then fewer men: a capture or a crowning always leads to a material solved
    // before.
    std::vector<std::tuple<int, int, Material>> order;
    for (Material m = 0; m < (1U << 16); ++m) {
        const std::array<int, 4> c{static_cast<int>(m & 0xF), static_cast<int>((m >> 4) & 0xF),
                                   static_cast<int>((m >> 8) & 0xF), static_cast<int>((m >> 12) & 0xF)};
        const int pieces = c[0] + c[1] + c[2] + c[3];
        if (c[0] + c[1] == 0 || c[2] + c[3] == 0 || pieces > kTablePieces) {
            continue;
        }
        const Material key = static_cast<Material>(c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24));
        order.emplace_back(pieces, c[0] + c[2], key);
    }
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        Solve(std::get<2>(entry));
    }
}

template <class G> std::optional<TableValue> EndgameTable<G>::Probe(const State& s) const {
    if (s.Pieces(0) + s.Pieces(1) > kTablePieces) {
        return std::nullopt;
    }
    const std::int16_t v = Lookup(s);
    if (v == kUnknown) {
        return std::nullopt;
    }
    if (v == 0) {
        return TableValue{0, 0};
    }
    return v > 0 ? TableValue{1, kWinBase - v} : TableValue{-1, kWinBase + v};
}

template class EndgameTable<bits::Board10>;
template class EndgameTable<bits::Board8>;

} // namespace tavlero::engine
