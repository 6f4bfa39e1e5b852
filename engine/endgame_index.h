#pragma once
// Where a position of at most four pieces sits in the endgame tables. The tables see every position
// with side 0 to move: one with side 1 to move is the same position with the board turned half round
// and the colours swapped, so each material is kept once. A material is the men and kings of the side
// to move and those of the other side; within one, a position's number is the men of each side as a
// combination of the squares a man of theirs can stand on, then the kings of the side to move as a
// combination of the squares the men leave free, then the other kings among the squares still free.
// Only two men of different sides on one square make a number that is no position.

#include "engine/state.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavlero::engine {

inline constexpr int kTablePieces = 4;

// The men and kings of the side to move, then those of the other side, as a number below 625.
inline constexpr int kMaterialCodes = 625;
constexpr int MaterialCode(int menUs, int kingsUs, int menThem, int kingsThem) {
    return menUs + 5 * (kingsUs + 5 * (menThem + 5 * kingsThem));
}
// The same material seen from the other side.
constexpr int SwappedMaterial(int code) {
    return MaterialCode(code / 25 % 5, code / 125, code % 5, code / 5 % 5);
}
// A material of the tables: each side has a piece, and there are no more than kTablePieces.
constexpr bool IsTableMaterial(int code) {
    const int us = code % 5 + code / 5 % 5;
    const int them = code / 25 % 5 + code / 125;
    return us > 0 && them > 0 && us + them <= kTablePieces;
}

namespace endgame {

// n over k for n < 64 and k <= kTablePieces.
struct Binomials {
    std::array<std::array<std::uint32_t, kTablePieces + 1>, 64> c{};
};
constexpr Binomials MakeBinomials() {
    Binomials b;
    for (std::size_t n = 0; n < 64; ++n) {
        b.c[n][0] = 1;
        for (std::size_t k = 1; k <= kTablePieces && k <= n; ++k) {
            b.c[n][k] = b.c[n - 1][k - 1] + (k < n ? b.c[n - 1][k] : 0);
        }
    }
    return b;
}
inline constexpr Binomials kBinomials = MakeBinomials();
constexpr std::uint32_t Choose(int n, int k) {
    return kBinomials.c[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

// The bits reversed: square n of the board turned half round is square kSquares + 1 - n, and with
// the gap bits laid out alike at both ends that is the reversal of the board's bits.
template <class G> constexpr Bits Turned(Bits b) {
    b = __builtin_bswap64(b);
    b = ((b >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((b & 0x0F0F0F0F0F0F0F0FULL) << 4);
    b = ((b >> 2) & 0x3333333333333333ULL) | ((b & 0x3333333333333333ULL) << 2);
    b = ((b >> 1) & 0x5555555555555555ULL) | ((b & 0x5555555555555555ULL) << 1);
    return b >> (63 - G::Bit(G::kSquares));
}
template <class G> constexpr bool TurnsSquares() {
    for (int n = 1; n <= G::kSquares; ++n) {
        if (Turned<G>(bits::BitAt(G::Bit(n))) != bits::BitAt(G::Bit(G::kSquares + 1 - n))) {
            return false;
        }
    }
    return true;
}
static_assert(TurnsSquares<bits::Board10>() && TurnsSquares<bits::Board8>());

// A position turned half round.
template <class G> bits::Position TurnedView(const bits::Position& p) {
    return bits::Position{Turned<G>(p.men), Turned<G>(p.kings), Turned<G>(p.otherMen), Turned<G>(p.otherKings)};
}

// Bits of a set of at most a few.
inline int FewBits(Bits b) {
    int n = 0;
    for (; b != 0; b &= b - 1) {
        ++n;
    }
    return n;
}

// The material of a position as its side to move sees it.
inline int MaterialOf(const bits::Position& p) {
    return MaterialCode(FewBits(p.men), FewBits(p.kings), FewBits(p.otherMen), FewBits(p.otherKings));
}

// Every combination of two or three of the 50 ranks in the order of their numbers (the ranks
// ascending, the highest counting most), so a number's ranks are looked up rather than searched for.
inline constexpr int kMaxRanks = 50;
struct Combinations {
    std::array<std::array<std::uint8_t, 2>, kMaxRanks * (kMaxRanks - 1) / 2> pairs{};
    std::array<std::array<std::uint8_t, 3>, kMaxRanks * (kMaxRanks - 1) * (kMaxRanks - 2) / 6> triples{};
};
constexpr Combinations MakeCombinations() {
    Combinations c;
    std::size_t n2 = 0;
    std::size_t n3 = 0;
    for (std::uint8_t high = 0; high < kMaxRanks; ++high) {
        for (std::uint8_t mid = 0; mid < high; ++mid) {
            c.pairs[n2++] = {mid, high};
            for (std::uint8_t low = 0; low < mid; ++low) {
                c.triples[n3++] = {low, mid, high};
            }
        }
    }
    return c;
}
inline constexpr Combinations kCombinations = MakeCombinations();

// The ranks (ascending) of a number, which is the sum of (rank_i over i), i from 1.
static_assert(kTablePieces <= 4, "a group of pieces of one kind and side has at most three");
inline void RanksOf(std::uint32_t number, int k, std::array<int, 3>& ranks) {
    if (k == 1) {
        ranks[0] = static_cast<int>(number);
    } else if (k == 2) {
        const auto& p = kCombinations.pairs[number];
        ranks[0] = p[0];
        ranks[1] = p[1];
    } else if (k == 3) {
        const auto& t = kCombinations.triples[number];
        ranks[0] = t[0];
        ranks[1] = t[1];
        ranks[2] = t[2];
    }
}

} // namespace endgame

// The numbering of the positions of one material of board G.
template <class G> class MaterialIndex {
public:
    // Squares a man can stand on: all but its crowning row.
    static constexpr int kManSquares = G::kSquares - G::kLines / 2;

    MaterialIndex() = default;
    explicit constexpr MaterialIndex(int code)
        : m_count{code % 5, code / 25 % 5, code / 5 % 5, code / 125} {
        using endgame::Choose;
        const int free = G::kSquares - m_count[0] - m_count[1];
        m_radix = {Choose(kManSquares, m_count[0]), Choose(kManSquares, m_count[1]), Choose(free, m_count[2]),
                   Choose(free - m_count[2], m_count[3])};
        m_size = m_radix[0] * m_radix[1] * m_radix[2] * m_radix[3];
    }

    std::uint32_t Size() const { return m_size; }

    // The number of a position of this material as its side to move sees it: side 0 (Turn false) or
    // side 1, whose positions the tables see turned half round. On the tables' side to move is never
    // on the first row with a man, the other side never on the last.
    template <bool Turn> std::uint32_t Index(const bits::Position& p) const {
        Squares men;
        Squares otherMen;
        Squares kings;
        Squares otherKings;
        SquaresOf<Turn>(p.men, men);
        SquaresOf<Turn>(p.otherMen, otherMen);
        SquaresOf<Turn>(p.kings, kings);
        SquaresOf<Turn>(p.otherKings, otherKings);
        std::uint32_t index = Number(men, m_count[0], G::kLines / 2);
        index = index * m_radix[1] + Number(otherMen, m_count[1], 0);
        // A king's rank is its square less the squares taken below it.
        std::array<int, kTablePieces> rank{};
        for (int i = 0; i < m_count[2]; ++i) {
            const int square = kings[At(i)];
            rank[At(i)] = square - Below(men, m_count[0], square) - Below(otherMen, m_count[1], square);
        }
        index = index * m_radix[2] + Number(rank, m_count[2], 0);
        for (int i = 0; i < m_count[3]; ++i) {
            const int square = otherKings[At(i)];
            rank[At(i)] = square - Below(men, m_count[0], square) - Below(otherMen, m_count[1], square) -
                          Below(kings, m_count[2], square);
        }
        return index * m_radix[3] + Number(rank, m_count[3], 0);
    }

    // The position (side 0 to move) of a number below Size(); false for a number that is none (two
    // men on a square).
    bool Position(std::uint32_t index, bits::Position& p) const {
        const std::uint32_t otherKings = index % m_radix[3];
        index /= m_radix[3];
        const std::uint32_t kings = index % m_radix[2];
        index /= m_radix[2];
        p.otherMen = MenOf(index % m_radix[1], m_count[1], 0);
        p.men = MenOf(index / m_radix[1], m_count[0], G::kLines / 2);
        if ((p.men & p.otherMen) != 0) {
            return false;
        }
        const Bits men = p.men | p.otherMen;
        p.kings = KingsOf(kings, m_count[2], men);
        p.otherKings = KingsOf(otherKings, m_count[3], men | p.kings);
        return true;
    }

    // Calls f(number, position) for every position of the material, in the order of their numbers.
    template <class F> void ForEach(F&& f) const {
        std::uint32_t index = 0;
        for (std::uint32_t men = 0; men < m_radix[0]; ++men) {
            for (std::uint32_t otherMen = 0; otherMen < m_radix[1]; ++otherMen) {
                bits::Position p;
                p.men = MenOf(men, m_count[0], G::kLines / 2);
                p.otherMen = MenOf(otherMen, m_count[1], 0);
                if ((p.men & p.otherMen) != 0) {
                    index += m_radix[2] * m_radix[3];
                    continue;
                }
                std::array<std::uint8_t, G::kSquares> free{};
                FreeSquares(p.men | p.otherMen, free);
                for (std::uint32_t kings = 0; kings < m_radix[2]; ++kings) {
                    std::array<int, 3> ranks{};
                    endgame::RanksOf(kings, m_count[2], ranks);
                    p.kings = 0;
                    for (int i = 0; i < m_count[2]; ++i) {
                        p.kings |= BitOf(free[static_cast<std::size_t>(ranks[At(i)])]);
                    }
                    std::array<std::uint8_t, G::kSquares> rest{};
                    FreeSquares(p.men | p.otherMen | p.kings, rest);
                    for (std::uint32_t otherKings = 0; otherKings < m_radix[3]; ++otherKings, ++index) {
                        endgame::RanksOf(otherKings, m_count[3], ranks);
                        p.otherKings = 0;
                        for (int i = 0; i < m_count[3]; ++i) {
                            p.otherKings |= BitOf(rest[static_cast<std::size_t>(ranks[At(i)])]);
                        }
                        f(index, static_cast<const bits::Position&>(p));
                    }
                }
            }
        }
    }

private:
    using Squares = std::array<int, kTablePieces>;
    static constexpr std::size_t At(int i) { return static_cast<std::size_t>(i); }
    static Bits BitOf(int square) { return G::BitOfSquare(square + 1); }
    static int SquareOf(Bits bit) { return G::Square(bits::Lowest(bit)) - 1; }

    // The squares of a set from 0, ascending, on the board as the tables see it.
    template <bool Turn> static void SquaresOf(Bits b, Squares& out) {
        int n = 0;
        for (; b != 0; b &= b - 1, ++n) {
            out[At(n)] = SquareOf(b);
        }
        if constexpr (Turn) {
            for (int i = 0; i < n; ++i) {
                out[At(i)] = G::kSquares - 1 - out[At(i)];
            }
            for (int i = 0, j = n - 1; i < j; ++i, --j) {
                std::swap(out[At(i)], out[At(j)]);
            }
        }
    }
    static int Below(const Squares& squares, int count, int square) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            n += squares[At(i)] < square ? 1 : 0;
        }
        return n;
    }
    // The number of ascending squares from `first` on: the sum of (rank_i over i), i from 1.
    static std::uint32_t Number(const Squares& squares, int count, int first) {
        std::uint32_t number = 0;
        for (int i = 0; i < count; ++i) {
            number += endgame::Choose(squares[At(i)] - first, i + 1);
        }
        return number;
    }
    static void FreeSquares(Bits taken, std::array<std::uint8_t, G::kSquares>& free) {
        std::size_t n = 0;
        for (int square = 0; square < G::kSquares; ++square) {
            if ((BitOf(square) & taken) == 0) {
                free[n++] = static_cast<std::uint8_t>(square);
            }
        }
    }
    static Bits MenOf(std::uint32_t number, int count, int first) {
        std::array<int, 3> ranks{};
        endgame::RanksOf(number, count, ranks);
        Bits men = 0;
        for (int i = 0; i < count; ++i) {
            men |= BitOf(ranks[At(i)] + first);
        }
        return men;
    }
    // The rank-th free square: past each taken square at or below it, one square on.
    static Bits KingsOf(std::uint32_t number, int count, Bits taken) {
        std::array<int, 3> ranks{};
        endgame::RanksOf(number, count, ranks);
        Bits kings = 0;
        for (int i = 0; i < count; ++i) {
            int square = ranks[At(i)];
            for (Bits t = taken; t != 0 && SquareOf(t) <= square; t &= t - 1) {
                ++square;
            }
            kings |= BitOf(square);
        }
        return kings;
    }

    // Men of the side to move, of the other side, then kings of each.
    std::array<int, 4> m_count{};
    std::array<std::uint32_t, 4> m_radix{1, 1, 1, 1};
    std::uint32_t m_size = 0;
};

// A table's value: 0 for a draw, else one more than the plies to the end of the game with best play.
// The side to move wins when those plies are odd (it makes the last move) and loses when they are
// even; 1 is a position whose side to move cannot move.
inline constexpr int kMaxTablePlies = 254;
constexpr bool TableValueWins(std::uint8_t v) {
    return v != 0 && (v - 1) % 2 == 1;
}

// Where each material's table starts among the values of all of them, in the order of the codes.
template <class G> struct TableLayout {
    std::array<MaterialIndex<G>, kMaterialCodes> index{};
    std::array<std::size_t, kMaterialCodes> offset{};
    std::size_t total = 0;

    TableLayout() {
        for (int code = 0; code < kMaterialCodes; ++code) {
            if (IsTableMaterial(code)) {
                index[static_cast<std::size_t>(code)] = MaterialIndex<G>(code);
                offset[static_cast<std::size_t>(code)] = total;
                total += index[static_cast<std::size_t>(code)].Size();
            }
        }
    }
    static const TableLayout& Get() {
        static const TableLayout layout;
        return layout;
    }
};

} // namespace tavlero::engine
