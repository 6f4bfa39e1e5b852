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

// The position the other side, now to move, sees (as the move generator hands it out), turned so
// that it is side 0's.
template <class G> bits::Position TurnedView(const bits::Position& p) {
    return bits::Position{Turned<G>(p.men), Turned<G>(p.kings), Turned<G>(p.otherMen), Turned<G>(p.otherKings)};
}

// A search position as the tables see it: the side to move as side 0.
template <class G> bits::Position TableView(const State& s) {
    if (s.side == 0) {
        return s.View();
    }
    return bits::Position{Turned<G>(s.men[1]), Turned<G>(s.kings[1]), Turned<G>(s.men[0]), Turned<G>(s.kings[0])};
}

inline int MaterialOf(const bits::Position& p) {
    using bits::CountBits;
    return MaterialCode(CountBits(p.men), CountBits(p.kings), CountBits(p.otherMen), CountBits(p.otherKings));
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
        : m_menUs(code % 5), m_kingsUs(code / 5 % 5), m_menThem(code / 25 % 5), m_kingsThem(code / 125) {
        using endgame::Choose;
        const int free = G::kSquares - m_menUs - m_menThem;
        m_radix = {Choose(kManSquares, m_menThem), Choose(free, m_kingsUs), Choose(free - m_kingsUs, m_kingsThem)};
        m_size = Choose(kManSquares, m_menUs) * m_radix[0] * m_radix[1] * m_radix[2];
    }

    std::uint32_t Size() const { return m_size; }

    // The number of a position of this material with side 0 to move.
    std::uint32_t Index(const bits::Position& p) const {
        // The side to move is never on the first row with a man, the other side never on the last.
        std::uint32_t index = ManNumber(p.men, G::kLines / 2);
        index = index * m_radix[0] + ManNumber(p.otherMen, 0);
        const Bits men = p.men | p.otherMen;
        index = index * m_radix[1] + KingNumber(p.kings, men);
        return index * m_radix[2] + KingNumber(p.otherKings, men | p.kings);
    }

    // The position of a number below Size(); false for a number that is none (two men on a square).
    bool Position(std::uint32_t index, bits::Position& p) const {
        const std::uint32_t kingsThem = index % m_radix[2];
        index /= m_radix[2];
        const std::uint32_t kingsUs = index % m_radix[1];
        index /= m_radix[1];
        p.otherMen = MenOf(index % m_radix[0], m_menThem, 0);
        p.men = MenOf(index / m_radix[0], m_menUs, G::kLines / 2);
        if ((p.men & p.otherMen) != 0) {
            return false;
        }
        const Bits men = p.men | p.otherMen;
        p.kings = KingsOf(kingsUs, m_kingsUs, men);
        p.otherKings = KingsOf(kingsThem, m_kingsThem, men | p.kings);
        return true;
    }

private:
    static int SquareOf(Bits bit) { return G::Square(bits::Lowest(bit)) - 1; }
    static Bits BitOf(int square) { return G::BitOfSquare(square + 1); }

    static std::uint32_t ManNumber(Bits men, int first) {
        std::uint32_t number = 0;
        int i = 1;
        for (; men != 0; men &= men - 1, ++i) {
            number += endgame::Choose(SquareOf(men) - first, i);
        }
        return number;
    }
    // A king's rank is its square less the taken squares below it.
    static std::uint32_t KingNumber(Bits kings, Bits taken) {
        std::uint32_t number = 0;
        int i = 1;
        for (; kings != 0; kings &= kings - 1, ++i) {
            const Bits below = (kings & (~kings + 1)) - 1;
            number += endgame::Choose(SquareOf(kings) - bits::CountBits(taken & below), i);
        }
        return number;
    }
    static Bits MenOf(std::uint32_t number, int count, int first) {
        std::array<int, 3> ranks{};
        endgame::RanksOf(number, count, ranks);
        Bits men = 0;
        for (int i = 0; i < count; ++i) {
            men |= BitOf(ranks[static_cast<std::size_t>(i)] + first);
        }
        return men;
    }
    // The rank-th free square: past each taken square at or below it, one square on.
    static Bits KingsOf(std::uint32_t number, int count, Bits taken) {
        std::array<int, 3> ranks{};
        endgame::RanksOf(number, count, ranks);
        Bits kings = 0;
        for (int i = 0; i < count; ++i) {
            int square = ranks[static_cast<std::size_t>(i)];
            for (Bits t = taken; t != 0 && SquareOf(t) <= square; t &= t - 1) {
                ++square;
            }
            kings |= BitOf(square);
        }
        return kings;
    }

    int m_menUs = 0;
    int m_kingsUs = 0;
    int m_menThem = 0;
    int m_kingsThem = 0;
    std::array<std::uint32_t, 3> m_radix{1, 1, 1};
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
