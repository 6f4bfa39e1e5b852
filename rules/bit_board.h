#pragma once
// A board as bit sets, for the move search. K squares per row; square n is bit n-1 + (n-1)/2K, so
// after every two rows one bit stays unused. With that gap every diagonal step is one shift by a
// constant: a step off the board lands on a gap bit or outside the board, never on another square.
//
// Positions are kept as the side to move sees them (its own pieces, the other side's pieces), so a
// successor is the same four sets with the roles swapped.

#include "rules/board.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The search is compiled twice, once for any x86-64 processor and once for those with the popcount
// instruction (see perft_walk.h); the inline namespace keeps the two copies of every function here
// apart, so neither can stand in for the other at link time.
#if defined(__POPCNT__)
#define TAVLERO_BITS_ISA popcnt
#else
#define TAVLERO_BITS_ISA generic
#endif

namespace tavlero::bits::inline TAVLERO_BITS_ISA {

using Bits = std::uint64_t;

constexpr Bits BitAt(int b) {
    return Bits{1} << b;
}

// The hardware instruction only where the build targets it; the portable build counts in registers
// rather than calling the library routine.
inline int CountBits(Bits x) {
#if defined(__POPCNT__)
    return __builtin_popcountll(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// Two counts at once: the per-byte sums of both fit in a byte before the final multiply.
inline int CountBits(Bits x, Bits y) {
#if defined(__POPCNT__)
    return __builtin_popcountll(x) + __builtin_popcountll(y);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    y = y - ((y >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    y = (y & 0x3333333333333333ULL) + ((y >> 2) & 0x3333333333333333ULL);
    x = ((x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL) + ((y + (y >> 4)) & 0x0F0F0F0F0F0F0F0FULL);
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// The lowest bit of a set that is not empty.
inline int Lowest(Bits b) {
    return __builtin_ctzll(b);
}

template <int K> struct BoardBits {
    static constexpr int kLines = 2 * K;
    static constexpr int kSquares = 2 * K * K;
    static constexpr int kRowPairs = K;
    static constexpr int kPerPair = 2 * K;
    static constexpr Bits kPairMask = (Bits{1} << kPerPair) - 1;
    // Directions 0..3: up-left, up-right, down-right, down-left.
    static constexpr std::array<int, 4> kDelta{-(K + 1), -K, K + 1, K};

    static constexpr int Bit(int square) { return square - 1 + (square - 1) / kPerPair; }

    template <int D> static constexpr Bits Shift(Bits b) {
        if constexpr (kDelta[D] > 0) {
            return b << kDelta[D];
        } else {
            return b >> -kDelta[D];
        }
    }
    // The square of `b` nearest to a piece looking in direction D (b not empty).
    template <int D> static int Nearest(Bits b) {
        if constexpr (D >= 2) {
            return __builtin_ctzll(b);
        } else {
            return 63 - __builtin_clzll(b);
        }
    }
    // Calls f for each square of `b`, nearest first as seen in direction D.
    template <int D, class F>
    static inline __attribute__((always_inline)) void ForEachNearestFirst(Bits b, F&& f) {
        while (b != 0) {
            const int s = Nearest<D>(b);
            b ^= BitAt(s);
            f(s);
        }
    }

    struct Tables {
        Bits board = 0;
        std::array<Bits, 2> promotion{};             // [side]: the far row of its men
        std::array<std::uint8_t, 64> square{};       // bit → square number
        std::array<std::uint8_t, kBoardBytes> bit{}; // square number → bit
        std::array<std::array<Bits, 64>, 4> ray{};   // [d][bit]: every square beyond, to the edge
        std::array<std::array<Bits, 64>, 4> from{};  // the same with the square itself
    };

    static constexpr int SquareAt(int x, int y) {
        if (x < 0 || y < 0 || x >= kLines || y >= kLines || x % 2 == y % 2) {
            return 0;
        }
        return x / 2 + K * y + 1;
    }

    static constexpr Tables MakeTables() {
        constexpr std::array<int, 4> dx{-1, +1, +1, -1};
        constexpr std::array<int, 4> dy{-1, -1, +1, +1};
        Tables t;
        for (int n = 1; n <= kSquares; ++n) {
            const int y = (n - 1) / K;
            const int x = 2 * ((n - 1) % K) + (y % 2 == 0 ? 1 : 0);
            const int b = Bit(n);
            t.board |= BitAt(b);
            // Side 0 starts on the high-numbered squares and is crowned on the first row.
            t.promotion[0] |= y == 0 ? BitAt(b) : 0;
            t.promotion[1] |= y == kLines - 1 ? BitAt(b) : 0;
            t.square[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(n);
            t.bit[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(b);
            for (std::size_t d = 0; d < 4; ++d) {
                Bits ray = 0;
                for (int cx = x + dx[d], cy = y + dy[d]; SquareAt(cx, cy) != 0; cx += dx[d], cy += dy[d]) {
                    ray |= BitAt(Bit(SquareAt(cx, cy)));
                }
                t.ray[d][static_cast<std::size_t>(b)] = ray;
                t.from[d][static_cast<std::size_t>(b)] = ray | BitAt(b);
            }
        }
        return t;
    }
    static constexpr Tables kTables = MakeTables();

    // The one-shift step agrees with the board's geometry for every square and direction.
    static constexpr bool StepsAreShifts() {
        for (int n = 1; n <= kSquares; ++n) {
            const int b = Bit(n);
            for (std::size_t d = 0; d < 4; ++d) {
                const Bits ray = kTables.ray[d][static_cast<std::size_t>(b)];
                const Bits next =
                    ray == 0 ? 0 : BitAt(kDelta[d] > 0 ? std::countr_zero(ray) : 63 - std::countl_zero(ray));
                const Bits shifted = kDelta[d] > 0 ? BitAt(b) << kDelta[d] : BitAt(b) >> -kDelta[d];
                if ((shifted & kTables.board) != next) {
                    return false;
                }
            }
        }
        return true;
    }
    static_assert(StepsAreShifts());

    static int Square(int b) { return kTables.square[static_cast<std::size_t>(b)]; }
    static Bits BitOfSquare(int n) { return BitAt(kTables.bit[static_cast<std::size_t>(n)]); }
    static Bits Ray(int d, int b) {
        return kTables.ray[static_cast<std::size_t>(d)][static_cast<std::size_t>(b)];
    }
    static Bits RayFrom(int d, int b) {
        return kTables.from[static_cast<std::size_t>(d)][static_cast<std::size_t>(b)];
    }
    // The empty squares in direction d from b up to the first occupied one.
    template <int D> static Bits EmptyRun(int b, Bits empty) {
        const Bits ray = Ray(D, b);
        const Bits blockers = ray & ~empty;
        return blockers == 0 ? ray : ray ^ RayFrom(D, Nearest<D>(blockers));
    }
};

using Board10 = BoardBits<5>;
using Board8 = BoardBits<4>;

template <class F> inline __attribute__((always_inline)) void ForEachDirection(F&& f) {
    f.template operator()<0>();
    f.template operator()<1>();
    f.template operator()<2>();
    f.template operator()<3>();
}

// A position as the side to move sees it.
struct Position {
    Bits men = 0;        // own men
    Bits kings = 0;      // own kings
    Bits otherMen = 0;   // the other side's men
    Bits otherKings = 0; // the other side's kings

    bool operator==(const Position&) const = default;
};

// What the capture walk and the counting need of a position.
struct SideBits {
    Bits empty = 0;
    Bits men = 0;   // own men
    Bits kings = 0; // own pieces that are not men
    Bits enemy = 0; // every piece not of the side
};

template <class G> inline SideBits ViewOf(const Position& p) {
    const Bits enemy = p.otherMen | p.otherKings;
    return SideBits{G::kTables.board & ~(p.men | p.kings | enemy), p.men, p.kings, enemy};
}

// Every square of the 51-byte board at once, sixteen bytes per load: one load per pair of rows, so
// the comparison masks drop straight into the layout with its gap bits.
template <class G> Position ReadPosition(const Snapshot& position, int side) {
    const std::uint8_t c = SideNibbleOf(side);
    const std::uint8_t other = c ^ 0x10;
    Bits own = 0;
    Bits men = 0;
    Bits others = 0;
    Bits otherMen = 0;
#if defined(__SSE2__)
    const __m128i sideMask = _mm_set1_epi8(static_cast<char>(0xF0));
    const __m128i zero = _mm_setzero_si128();
    const __m128i sideValue = _mm_set1_epi8(static_cast<char>(c));
    const __m128i manValue = _mm_set1_epi8(static_cast<char>(c | kKindMan));
    const __m128i otherValue = _mm_set1_epi8(static_cast<char>(other));
    const __m128i otherManValue = _mm_set1_epi8(static_cast<char>(other | kKindMan));
    for (int g = 0; g < G::kRowPairs; ++g) {
        const int first = 1 + g * G::kPerPair;
        const int offset = first < kBoardBytes - 16 ? first : kBoardBytes - 16; // never past the 51 bytes
        const auto shift = static_cast<unsigned>(first - offset);
        const auto place = static_cast<unsigned>(g * (G::kPerPair + 1));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position.board.data() + offset));
        const auto take = [&](__m128i mask) {
            return ((static_cast<Bits>(static_cast<unsigned>(_mm_movemask_epi8(mask))) >> shift) &
                    G::kPairMask)
                   << place;
        };
        const __m128i sides = _mm_and_si128(v, sideMask);
        const __m128i occupied = _mm_xor_si128(_mm_cmpeq_epi8(v, zero), _mm_set1_epi8(-1));
        own |= take(_mm_and_si128(occupied, _mm_cmpeq_epi8(sides, sideValue)));
        men |= take(_mm_cmpeq_epi8(v, manValue));
        others |= take(_mm_and_si128(occupied, _mm_cmpeq_epi8(sides, otherValue)));
        otherMen |= take(_mm_cmpeq_epi8(v, otherManValue));
    }
#else
    for (int n = 1; n <= G::kSquares; ++n) {
        const std::uint8_t p = position[n];
        const Bits bit = BitAt(G::Bit(n));
        own |= p != 0 && SideNibble(p) == c ? bit : 0;
        men |= p == (c | kKindMan) ? bit : 0;
        others |= p != 0 && SideNibble(p) == other ? bit : 0;
        otherMen |= p == (other | kKindMan) ? bit : 0;
    }
#endif
    return Position{men, own & ~men, otherMen, others & ~otherMen};
}

// The 51-byte board of a position whose side to move is `side`.
template <class G> Snapshot WritePosition(const Position& p, int side) {
    const std::uint8_t c = SideNibbleOf(side);
    const std::uint8_t other = c ^ 0x10;
    Snapshot out;
    for (int n = 1; n <= G::kSquares; ++n) {
        const Bits bit = G::BitOfSquare(n);
        out[n] = (p.men & bit) != 0          ? static_cast<std::uint8_t>(c | kKindMan)
                 : (p.kings & bit) != 0      ? static_cast<std::uint8_t>(c | kKindKing)
                 : (p.otherMen & bit) != 0   ? static_cast<std::uint8_t>(other | kKindMan)
                 : (p.otherKings & bit) != 0 ? static_cast<std::uint8_t>(other | kKindKing)
                                             : kEmpty;
    }
    return out;
}

} // namespace tavlero::bits::inline TAVLERO_BITS_ISA
