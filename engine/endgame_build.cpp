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

// The state of one position while its material is worked out, in one word so that a predecessor
// costs one look into memory.
struct Open {
    std::uint8_t value = 0;    // the table's value once decided
    std::uint8_t moves = 0;    // moves within the material not yet decided
    std::uint8_t slowest = 0;  // the plies of the slowest loss its moves out of the material give
    bool cannotLose : 1 = false; // a move out of the material draws or wins
    bool propagated : 1 = false; // its predecessors have heard of its value
};
static_assert(sizeof(Open) == 4);

// Predecessors are gathered for this many decided positions at once and fetched from memory ahead of
// their use.
constexpr std::size_t kBatch = 64;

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
            m_open[static_cast<std::size_t>(t)].assign(IndexOf(t).Size(), Open{});
        }
        m_levels.resize(kMaxTablePlies + 1);
    }

    void Run() {
        for (int t = 0; t < m_tables; ++t) {
            Start(t);
        }
        for (int plies = 0; plies <= kMaxTablePlies; ++plies) {
            // Every entry added while a level is worked through goes to a later one; in the order of
            // the numbers, the positions are near each other in memory.
            std::vector<Entry>& level = m_levels[static_cast<std::size_t>(plies)];
            std::sort(level.begin(), level.end());
            for (std::size_t k = 0; k < level.size(); k += kBatch) {
                Spread(std::span(level).subspan(k, std::min(kBatch, level.size() - k)), plies);
            }
            std::vector<Entry>().swap(level);
        }
        for (int t = 0; t < m_tables; ++t) {
            const auto c = static_cast<std::size_t>(m_codes[static_cast<std::size_t>(t)]);
            const std::vector<Open>& open = m_open[static_cast<std::size_t>(t)];
            std::transform(open.begin(), open.end(), m_values.begin() + static_cast<std::ptrdiff_t>(m_layout.offset[c]),
                           [](const Open& o) { return o.value; });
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
        m_open[static_cast<std::size_t>(t)][index].value = static_cast<std::uint8_t>(plies + 1);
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
        auto& open = m_open[static_cast<std::size_t>(t)];
        IndexOf(t).ForEach([&](std::uint32_t i, const Position& p) {
            const std::size_t n = m_list.template Generate<G, 0>(p);
            const bool capture = m_list.IsCapture();
            int inside = 0;
            int fastestWin = -1; // plies
            int slowestLoss = 0;
            bool draw = false;
            // What a move out of the material leads to (the position as the other side sees it).
            const auto outside = [&](const Position& child) {
                if ((child.men | child.kings) == 0) {
                    fastestWin = 1; // took the last piece
                    return;
                }
                const auto c = static_cast<std::size_t>(MaterialOf(child));
                const std::uint8_t v = m_values[m_layout.offset[c] + m_layout.index[c].template Index<true>(child)];
                if (v == 0) {
                    draw = true;
                } else if (TableValueWins(v)) {
                    slowestLoss = std::max(slowestLoss, static_cast<int>(v));
                } else {
                    fastestWin = fastestWin < 0 ? v : std::min(fastestWin, static_cast<int>(v));
                }
            };
            if (capture) {
                for (std::size_t k = 0; k < n; ++k) {
                    outside(m_list.template After<G, 0>(p, k));
                }
            } else {
                for (std::size_t k = 0; k < n; ++k) {
                    const Bits move = m_list.SimpleMoves()[k];
                    if ((move & p.men) != 0 && (move & G::kTables.promotion[0]) != 0) {
                        outside(bits::SuccessorList::AfterSimple<G, 0>(p, move)); // crowned
                    } else {
                        ++inside;
                    }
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
        });
    }

    // Positions decided at `plies` tell their predecessors; an entry whose position was decided
    // before, or that is a later win overtaken by a faster one, is passed over.
    void Spread(std::span<const Entry> entries, int plies) {
        m_predecessors.clear();
        for (const Entry e : entries) {
            const int t = (e & kSecond) != 0 ? 1 : 0;
            const std::uint32_t i = e & ~kSecond;
            Open& o = m_open[static_cast<std::size_t>(t)][i];
            if (o.propagated) {
                continue;
            }
            o.propagated = true;
            if (o.value == 0) {
                o.value = static_cast<std::uint8_t>(plies + 1);
            }
            Predecessors(t, i);
        }
        const bool lost = plies % 2 == 0;
        for (const Entry e : m_predecessors) {
            const int t = (e & kSecond) != 0 ? 1 : 0;
            const std::uint32_t j = e & ~kSecond;
            Open& p = m_open[static_cast<std::size_t>(t)][j];
            // One without moves in the material had a capture: the move taken back was not allowed.
            if (p.propagated || p.value != 0 || p.moves == 0) {
                continue;
            }
            if (lost) {
                Decide(t, j, plies + 1);
            } else if (--p.moves == 0 && !p.cannotLose) {
                if (p.slowest > plies + 1) {
                    Lose(t, j, p.slowest);
                } else {
                    Decide(t, j, plies + 1);
                }
            }
        }
    }

    // The positions one move before position i of table t, as entries of the other table, on their
    // way from memory.
    void Predecessors(int t, std::uint32_t i) {
        Position q;
        IndexOf(t).Position(i, q);
        // The other side made the last move: one of its kings came along a diagonal, or one of its
        // men (going down the board) stepped forward from a square above.
        const Bits empty = G::kTables.board & ~(q.men | q.kings | q.otherMen | q.otherKings);
        const int from = Other(t);
        const MaterialIndex<G>& index = IndexOf(from);
        const Open* open = m_open[static_cast<std::size_t>(from)].data();
        const auto add = [&](Bits men, Bits kings) {
            const std::uint32_t j =
                index.template Index<true>(Position{q.otherMen ^ men, q.otherKings ^ kings, q.men, q.kings});
            __builtin_prefetch(open + j, 1);
            m_predecessors.push_back(EntryOf(from, j));
        };
        for (Bits kings = q.otherKings; kings != 0; kings &= kings - 1) {
            const Bits king = kings & (~kings + 1);
            bits::ForEachDirection([&]<int D>() {
                for (Bits to = G::template Shift<D>(king) & empty; to != 0; to = G::template Shift<D>(to) & empty) {
                    add(0, king | to);
                }
            });
        }
        for (Bits men = q.otherMen; men != 0; men &= men - 1) {
            const Bits man = men & (~men + 1);
            bits::ForEachDirection([&]<int D>() {
                if constexpr (D < 2) {
                    if (const Bits to = G::template Shift<D>(man) & empty; to != 0) {
                        add(man | to, 0);
                    }
                }
            });
        }
    }

    const TableLayout<G>& m_layout;
    std::vector<std::uint8_t>& m_values;
    std::array<int, 2> m_codes{};
    int m_tables = 1;
    std::array<std::vector<Open>, 2> m_open;
    std::vector<std::vector<Entry>> m_levels;
    std::vector<Entry> m_predecessors;
    bits::SuccessorList m_list;
};

} // namespace

template <class G> std::vector<std::uint8_t> BuildEndgameTables(const std::atomic<bool>* stop) {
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
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            return {};
        }
        Solver<G>(values, code).Run();
    }
    return values;
}

template std::vector<std::uint8_t> BuildEndgameTables<bits::Board10>(const std::atomic<bool>*);
template std::vector<std::uint8_t> BuildEndgameTables<bits::Board8>(const std::atomic<bool>*);

} // namespace tavlero::engine
