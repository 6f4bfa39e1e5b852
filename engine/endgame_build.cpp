#include "engine/endgame_build.h"

#include "rules/successors.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <tuple>

namespace tavlero::engine {

namespace {

using bits::Position;
using endgame::MaterialOf;
using endgame::TurnedView;

// The state of one position while its material is worked out.
struct Open {
    std::uint8_t moves = 0;    // moves within the material not yet decided
    std::uint8_t slowest = 0;  // the plies of the slowest loss its moves out of the material give
    bool cannotLose = false;   // a move out of the material draws or wins
    bool propagated = false;   // its predecessors have heard of its value
};

// A position of the one or two tables being worked out: which of them (bit 31) and its number.
using Entry = std::uint32_t;
constexpr Entry kSecond = Entry{1} << 31;

template <class G> class Solver {
public:
    Solver(std::vector<std::uint8_t>& values, int code)
        : m_layout(TableLayout<G>::Get()), m_values(values) {
        m_codes = {code, SwappedMaterial(code)};
        m_tables = m_codes[0] == m_codes[1] ? 1 : 2;
        for (int t = 0; t < m_tables; ++t) {
            const auto c = static_cast<std::size_t>(m_codes[static_cast<std::size_t>(t)]);
            m_value[static_cast<std::size_t>(t)] =
                std::span(values).subspan(m_layout.offset[c], m_layout.index[c].Size());
            m_open[static_cast<std::size_t>(t)].assign(m_layout.index[c].Size(), Open{});
        }
        m_levels.resize(kMaxTablePlies + 1);
    }

    void Run() {
        for (int t = 0; t < m_tables; ++t) {
            Start(t);
        }
        for (int plies = 0; plies <= kMaxTablePlies; ++plies) {
            // Every entry added while a level is worked through goes to a later one.
            for (std::size_t k = 0; k < m_levels[static_cast<std::size_t>(plies)].size(); ++k) {
                Spread(m_levels[static_cast<std::size_t>(plies)][k], plies);
            }
        }
    }

private:
    const MaterialIndex<G>& IndexOf(int t) const {
        return m_layout.index[static_cast<std::size_t>(m_codes[static_cast<std::size_t>(t)])];
    }
    // The table the moves of table t lead to.
    int Other(int t) const { return m_tables == 1 ? t : 1 - t; }
    static Entry EntryOf(int t, std::uint32_t index) { return index | (t != 0 ? kSecond : 0); }

    void Decide(int t, std::uint32_t index, int plies) {
        if (plies > kMaxTablePlies) {
            throw std::length_error("an endgame longer than its tables can tell");
        }
        m_value[static_cast<std::size_t>(t)][index] = static_cast<std::uint8_t>(plies + 1);
        m_levels[static_cast<std::size_t>(plies)].push_back(EntryOf(t, index));
    }
    // Lost in `plies`, which may be later than now if a move out of the material wins later still.
    void Lose(int t, std::uint32_t index, int plies) {
        if (plies > kMaxTablePlies) {
            throw std::length_error("an endgame longer than its tables can tell");
        }
        m_levels[static_cast<std::size_t>(plies)].push_back(EntryOf(t, index));
    }

    // Every position's moves: those out of the material are looked up, those in it counted.
    void Start(int t) {
        const MaterialIndex<G>& index = IndexOf(t);
        const int into = m_codes[static_cast<std::size_t>(Other(t))];
        auto& open = m_open[static_cast<std::size_t>(t)];
        for (std::uint32_t i = 0; i < index.Size(); ++i) {
            Position p;
            if (!index.Position(i, p)) {
                open[i].propagated = true;
                continue;
            }
            const std::size_t n = m_list.template Generate<G, 0>(p);
            const bool capture = m_list.IsCapture();
            int inside = 0;
            int fastestWin = -1; // plies
            int slowestLoss = 0;
            bool draw = false;
            for (std::size_t k = 0; k < n; ++k) {
                const Position child =
                    TurnedView<G>(capture ? m_list.template After<G, 0>(p, k)
                                          : bits::SuccessorList::AfterSimple<G, 0>(p, m_list.SimpleMoves()[k]));
                if ((child.men | child.kings) == 0) {
                    fastestWin = 1; // took the last piece
                    continue;
                }
                const int code = MaterialOf(child);
                if (code == into && !capture) {
                    ++inside;
                    continue;
                }
                const auto c = static_cast<std::size_t>(code);
                const std::uint8_t v = m_values[m_layout.offset[c] + m_layout.index[c].Index(child)];
                if (v == 0) {
                    draw = true;
                } else if (TableValueWins(v)) {
                    slowestLoss = std::max(slowestLoss, static_cast<int>(v));
                } else {
                    fastestWin = fastestWin < 0 ? v : std::min(fastestWin, static_cast<int>(v));
                }
            }
            if (fastestWin > 0) {
                // Won at the latest then; a faster win inside the material may still come first.
                if (inside == 0) {
                    Decide(t, i, fastestWin);
                } else {
                    m_levels[static_cast<std::size_t>(fastestWin)].push_back(EntryOf(t, i));
                }
            }
            Open& o = open[i];
            o.moves = static_cast<std::uint8_t>(inside);
            o.cannotLose = draw || fastestWin > 0;
            o.slowest = static_cast<std::uint8_t>(slowestLoss);
            if (inside == 0 && !o.cannotLose) {
                Decide(t, i, slowestLoss); // 0 without a move
            } else if (inside == 0) {
                o.propagated = fastestWin < 0; // a draw: it changes no predecessor
            }
        }
    }

    // A position decided at `plies` tells its predecessors; an entry whose position was decided
    // before, or that is a later win overtaken by a faster one, is passed over.
    void Spread(Entry e, int plies) {
        const int t = (e & kSecond) != 0 ? 1 : 0;
        const std::uint32_t i = e & ~kSecond;
        Open& o = m_open[static_cast<std::size_t>(t)][i];
        if (o.propagated) {
            return;
        }
        o.propagated = true;
        std::uint8_t& value = m_value[static_cast<std::size_t>(t)][i];
        if (value == 0) {
            value = static_cast<std::uint8_t>(plies + 1);
        }
        const bool lost = plies % 2 == 0;
        Position q;
        IndexOf(t).Position(i, q);
        // The other side made the last move: one of its kings came along a diagonal, or one of its
        // men (going down the board) stepped forward from a square above.
        const Bits empty = G::kTables.board & ~(q.men | q.kings | q.otherMen | q.otherKings);
        const int from = Other(t);
        const MaterialIndex<G>& index = IndexOf(from);
        const auto predecessor = [&](Bits men, Bits kings) {
            const std::uint32_t j = index.Index(TurnedView<G>(Position{q.otherMen ^ men, q.otherKings ^ kings, q.men, q.kings}));
            Open& p = m_open[static_cast<std::size_t>(from)][j];
            std::uint8_t& pv = m_value[static_cast<std::size_t>(from)][j];
            // One without moves in the material had a capture: the move taken back was not allowed.
            if (p.propagated || pv != 0 || p.moves == 0) {
                return;
            }
            if (lost) {
                Decide(from, j, plies + 1);
            } else if (--p.moves == 0 && !p.cannotLose) {
                if (p.slowest > plies + 1) {
                    Lose(from, j, p.slowest);
                } else {
                    Decide(from, j, plies + 1);
                }
            }
        };
        for (Bits kings = q.otherKings; kings != 0; kings &= kings - 1) {
            const Bits king = kings & (~kings + 1);
            bits::ForEachDirection([&]<int D>() {
                for (Bits to = G::template Shift<D>(king) & empty; to != 0; to = G::template Shift<D>(to) & empty) {
                    predecessor(0, king | to);
                }
            });
        }
        for (Bits men = q.otherMen; men != 0; men &= men - 1) {
            const Bits man = men & (~men + 1);
            bits::ForEachDirection([&]<int D>() {
                if constexpr (D < 2) {
                    if (const Bits to = G::template Shift<D>(man) & empty; to != 0) {
                        predecessor(man | to, 0);
                    }
                }
            });
        }
    }

    const TableLayout<G>& m_layout;
    std::vector<std::uint8_t>& m_values;
    std::array<int, 2> m_codes{};
    int m_tables = 1;
    std::array<std::span<std::uint8_t>, 2> m_value{};
    std::array<std::vector<Open>, 2> m_open;
    std::vector<std::vector<Entry>> m_levels;
    bits::SuccessorList m_list;
};

} // namespace

template <class G> std::vector<std::uint8_t> BuildEndgameTables() {
    static_assert(G::kSquares <= endgame::kMaxRanks);
    const TableLayout<G>& layout = TableLayout<G>::Get();
    std::vector<std::uint8_t> values(layout.total, 0);
    std::vector<std::tuple<int, int, int>> order; // pieces, men, code
    for (int code = 0; code < kMaterialCodes; ++code) {
        if (IsTableMaterial(code) && code <= SwappedMaterial(code)) {
            const int men = code % 5 + code / 25 % 5;
            const int kings = code / 5 % 5 + code / 125;
            order.emplace_back(men + kings, men, code);
        }
    }
    std::sort(order.begin(), order.end());
    for (const auto& [pieces, men, code] : order) {
        Solver<G>(values, code).Run();
    }
    return values;
}

template std::vector<std::uint8_t> BuildEndgameTables<bits::Board10>();
template std::vector<std::uint8_t> BuildEndgameTables<bits::Board8>();

} // namespace tavlero::engine
