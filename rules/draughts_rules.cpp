#include "rules/draughts_rules.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlero {
namespace {

using Bits = std::uint64_t;

constexpr Bits BitAt(int b) {
    return Bits{1} << b;
}

// The hardware instruction only where the build targets it; the portable build counts in registers
// rather than calling the library routine.
inline int CountBits(Bits x) {
#if defined(__POPCNT__)
    return std::popcount(x);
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
    return std::popcount(x) + std::popcount(y);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    y = y - ((y >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    y = (y & 0x3333333333333333ULL) + ((y >> 2) & 0x3333333333333333ULL);
    x = ((x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL) + ((y + (y >> 4)) & 0x0F0F0F0F0F0F0F0FULL);
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// One board size as bit sets. K squares per row; square n is bit n-1 + (n-1)/2K, so after every two
// rows one bit stays unused. With that gap every diagonal step is one shift by a constant: a step
// off the board lands on a gap bit or outside the board, never on another square.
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
    template <int D, class F> static void ForEachNearestFirst(Bits b, F&& f) {
        while (b != 0) {
            const int s = Nearest<D>(b);
            b ^= BitAt(s);
            f(s);
        }
    }

    struct Tables {
        Bits board = 0;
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

template <class F> inline void ForEachDirection(F&& f) {
    f.template operator()<0>();
    f.template operator()<1>();
    f.template operator()<2>();
    f.template operator()<3>();
}

using Sides = detail::SideBits;

// Every square of the board at once, sixteen bytes per load: one load per pair of rows, so the
// comparison masks drop straight into the layout with its gap bits. `Both` also reads the pieces of
// the other side.
template <class G, bool Both> Sides ReadSides(const Snapshot& position, std::uint8_t c) {
    const std::uint8_t other = c ^ 0x10;
    Bits empty = 0;
    Bits own = 0;
    Bits men = 0;
    Bits others = 0;
    Bits otherMen = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i sideMask = _mm_set1_epi8(static_cast<char>(0xF0));
    const __m128i sideValue = _mm_set1_epi8(static_cast<char>(c));
    const __m128i manValue = _mm_set1_epi8(static_cast<char>(c | kKindMan));
    const __m128i otherValue = _mm_set1_epi8(static_cast<char>(other));
    const __m128i otherManValue = _mm_set1_epi8(static_cast<char>(other | kKindMan));
    for (int g = 0; g < G::kRowPairs; ++g) {
        const int first = 1 + g * G::kPerPair;
        const int offset = std::min(first, kBoardBytes - 16); // never read past the 51 bytes
        const auto shift = static_cast<unsigned>(first - offset);
        const auto place = static_cast<unsigned>(g * (G::kPerPair + 1));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position.board.data() + offset));
        const auto take = [&](__m128i mask) {
            return ((static_cast<Bits>(static_cast<unsigned>(_mm_movemask_epi8(mask))) >> shift) &
                    G::kPairMask)
                   << place;
        };
        const __m128i sides = _mm_and_si128(v, sideMask);
        empty |= take(_mm_cmpeq_epi8(v, zero));
        own |= take(_mm_cmpeq_epi8(sides, sideValue));
        men |= take(_mm_cmpeq_epi8(v, manValue));
        if constexpr (Both) {
            others |= take(_mm_cmpeq_epi8(sides, otherValue));
            otherMen |= take(_mm_cmpeq_epi8(v, otherManValue));
        }
    }
#else
    for (int n = 1; n <= G::kSquares; ++n) {
        const std::uint8_t p = position[n];
        const Bits bit = BitAt(G::Bit(n));
        empty |= p == 0 ? bit : 0;
        own |= SideNibble(p) == c ? bit : 0;
        men |= p == (c | kKindMan) ? bit : 0;
        others |= SideNibble(p) == other ? bit : 0;
        otherMen |= p == (other | kKindMan) ? bit : 0;
    }
#endif
    Sides b;
    b.empty = empty;
    b.men = men;
    b.kings = own & ~empty & ~men;
    b.enemy = G::kTables.board & ~empty & ~own;
    if constexpr (Both) {
        b.otherMen = otherMen;
        b.otherKings = others & ~empty & ~otherMen;
    }
    return b;
}

// A set of square numbers (bit n for square n) in the layout with gap bits.
template <class G> Bits FromSquareBits(std::uint64_t squares) {
    Bits out = 0;
    for (int g = 0; g < G::kRowPairs; ++g) {
        out |= ((squares >> (1 + g * G::kPerPair)) & G::kPairMask) << (g * (G::kPerPair + 1));
    }
    return out;
}

// The pieces with a first capture step. Only they can have a capture at all, so the search starts
// from them alone; most positions have none and go straight to the simple moves.
template <class G> inline __attribute__((always_inline)) Bits CaptureStarts(const Sides& b) {
    Bits starts = 0;
    ForEachDirection([&]<int D>() {
        constexpr int back = (D + 2) % 4;
        // Enemy pieces with an empty square behind them in direction D, and the squares before them.
        const Bits victims = b.enemy & G::template Shift<back>(b.empty);
        starts |= b.men & G::template Shift<back>(victims);
    });
    for (Bits kings = b.kings; kings != 0; kings &= kings - 1) {
        const int k = __builtin_ctzll(kings);
        bool found = false;
        ForEachDirection([&]<int D>() {
            const Bits blockers = G::Ray(D, k) & ~b.empty;
            if (!found && blockers != 0) {
                const Bits q = BitAt(G::template Nearest<D>(blockers));
                found = (q & b.enemy) != 0 && (G::template Shift<D>(q) & b.empty) != 0;
            }
        });
        starts |= found ? BitAt(k) : 0;
    }
    return starts;
}

} // namespace

// The capture walk of one piece, depth first, directions 0..3 at every step and landings nearest
// first. The piece is in hand for the whole walk (its start square counts as empty); a captured piece
// stays on the board, in the way, but leaves `capturable`. A step whose landings all end the
// sequence hands the sequence to the sink, which keeps only those of the greatest length: they are
// exactly the entries a walk of that fixed length would list, in the same order.
template <class G, class Sink> struct CDraughtsRules::CaptureSearch {
    // The stacks are written before they are read; clearing them on every call would cost more than
    // many a whole search.
    explicit CaptureSearch(Sink& s) : sink(s) {}

    Sink& sink;
    Bits empty = 0;
    Bits enemy = 0;
    Bits capturable = 0;
    std::array<std::uint8_t, 64> route;    // bits of the start and every landing so far
    std::array<std::uint8_t, 64> captured; // bits of the captured pieces in order

    template <bool King> bool From(int s, int k) {
        bool any = Step<King, 0>(s, k);
        any |= Step<King, 1>(s, k);
        any |= Step<King, 2>(s, k);
        any |= Step<King, 3>(s, k);
        return any;
    }

    template <bool King, int D> bool Step(int s, int k) {
        int q = 0;
        Bits landings = 0;
        if constexpr (!King) {
            const Bits victim = G::template Shift<D>(BitAt(s)) & capturable;
            if (victim == 0) {
                return false;
            }
            landings = G::template Shift<D>(victim) & empty;
            if (landings == 0) {
                return false;
            }
            q = s + G::kDelta[D];
        } else {
            const Bits blockers = G::Ray(D, s) & ~empty;
            if (blockers == 0) {
                return false;
            }
            q = G::template Nearest<D>(blockers);
            if ((capturable & BitAt(q)) == 0) {
                return false;
            }
            landings = G::template EmptyRun<D>(q, empty);
            if (landings == 0) {
                return false;
            }
        }
        route[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(s);
        captured[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(q);
        capturable ^= BitAt(q);
        bool goesOn = false;
        if constexpr (!King) {
            goesOn = From<false>(std::countr_zero(landings), k + 1);
        } else {
            G::template ForEachNearestFirst<D>(landings, [&](int t) { goesOn |= From<true>(t, k + 1); });
        }
        if (!goesOn) {
            sink.template Add<G, D>(*this, k + 1, landings);
        }
        capturable ^= BitAt(q);
        return true;
    }

    // Walks every piece of `starts` in ascending order.
    void Run(const Sides& b, Bits starts) {
        enemy = b.enemy;
        capturable = b.enemy;
        for (; starts != 0; starts &= starts - 1) {
            const int s = __builtin_ctzll(starts);
            empty = b.empty | BitAt(s);
            if ((b.men & BitAt(s)) != 0) {
                From<false>(s, 0);
            } else {
                From<true>(s, 0);
            }
        }
    }
};

// Builds the result list: every sequence of the greatest length found so far, in walk order.
struct CDraughtsRules::ListSink {
    CDraughtsRules& rules;
    int longest = 0;

    template <class G, int D, class Search> void Add(const Search& search, int length, Bits landings) {
        if (length < longest) {
            return;
        }
        if (length > longest) {
            longest = length;
            rules.m_entryCount = 0;
            rules.m_dataCount = 0;
        }
        const auto n = static_cast<std::size_t>(length);
        rules.Reserve(1, 2 * n + static_cast<std::size_t>(G::kLines));
        int* out = rules.m_data.data() + rules.m_dataCount;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = G::Square(search.route[i]);
            out[n + i] = G::Square(search.captured[i]);
        }
        std::size_t targets = 0;
        G::template ForEachNearestFirst<D>(landings, [&](int t) { out[2 * n + targets++] = G::Square(t); });
        rules.m_entries[rules.m_entryCount++] =
            Entry{static_cast<std::uint32_t>(rules.m_dataCount), static_cast<std::uint16_t>(n),
                  static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(targets)};
        rules.m_dataCount += 2 * n + targets;
    }
};

// Counts what ListSink would list. Sequences of one capture are all different moves (each takes
// another piece); longer ones are grouped by start and captured pieces to count distinct moves.
struct CDraughtsRules::CountSink {
    CDraughtsRules& rules;
    int longest = 0;
    std::uint64_t listed = 0;
    std::size_t groups = 0;

    template <class G, int D, class Search>
    inline __attribute__((always_inline)) void Add(const Search& search, int length, Bits landings) {
        if (length < longest) {
            return;
        }
        if (length > longest) {
            longest = length;
            listed = 0;
            groups = 0;
        }
        listed += static_cast<std::uint64_t>(CountBits(landings));
        if (length >= 2) {
            Group(search.enemy ^ search.capturable, search.route[0], landings);
        }
    }

    __attribute__((noinline)) void Group(Bits taken, int from, Bits landings) {
        for (std::size_t i = 0; i < groups; ++i) {
            CaptureGroup& g = rules.m_groups[i];
            if (g.captured == taken && g.from == from) {
                g.targets |= landings;
                return;
            }
        }
        if (groups == rules.m_groups.size()) {
            rules.m_groups.resize(2 * groups + 16);
        }
        rules.m_groups[groups++] = CaptureGroup{taken, landings, from};
    }

    MoveCount Result() const {
        MoveCount n;
        n.listed = listed;
        if (longest < 2) {
            n.distinct = listed;
            return n;
        }
        for (std::size_t i = 0; i < groups; ++i) {
            n.distinct += static_cast<std::uint64_t>(CountBits(rules.m_groups[i].targets));
        }
        return n;
    }
};

CDraughtsRules::CDraughtsRules(const Dimension& dimension)
    : m_dimension(&dimension), m_squareCount(dimension.GetSquareCount()),
      m_tenByTen(dimension.GetLineCount() == Board10::kLines) {
    if (dimension.GetLineCount() != Board10::kLines && dimension.GetLineCount() != Board8::kLines) {
        throw std::invalid_argument("the move generator knows the 8x8 and 10x10 boards only");
    }
    for (int s = 1; s <= m_squareCount; ++s) {
        for (int d = 0; d < 4; ++d) {
            m_step[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] =
                static_cast<std::uint8_t>(dimension.Step(s, d));
        }
    }
    // Simple moves never need more: at most one entry per piece, and each empty square is the target
    // of at most one piece per direction. Only capture lists grow past this.
    m_entries.resize(kMaxSquares);
    m_data.resize(kMaxSquares + 4 * kMaxSquares);
}

template <class G> void CDraughtsRules::Generate(const Snapshot& position, int side) {
    m_work.board = position.board;
    m_marker.board.fill(0);
    m_entryCount = 0;
    m_dataCount = 0;

    // Read from the caller's board rather than the fresh copy: a wide load right after the copy's
    // stores would wait for them.
    const Sides b = ReadSides<G, true>(position, SideNibbleOf(side));
    m_sides = b;
    m_side = side != 0 ? 1 : 0;
    if (const Bits starts = CaptureStarts<G>(b); starts != 0) {
        ListSink sink{*this};
        CaptureSearch<G, ListSink> search{sink};
        search.Run(b, starts);
        return;
    }

    // A piece without an empty neighbour in one of its directions has no simple move.
    const Bits menFree = side != 0 ? b.men & (G::template Shift<0>(b.empty) | G::template Shift<1>(b.empty))
                                   : b.men & (G::template Shift<2>(b.empty) | G::template Shift<3>(b.empty));
    const Bits kingsFree = b.kings & (G::template Shift<0>(b.empty) | G::template Shift<1>(b.empty) |
                                      G::template Shift<2>(b.empty) | G::template Shift<3>(b.empty));
    for (Bits movers = menFree | kingsFree; movers != 0; movers &= movers - 1) {
        const int s = __builtin_ctzll(movers);
        int* out = m_data.data() + m_dataCount;
        std::size_t n = 0;
        out[n++] = G::Square(s);
        const auto add = [&](Bits targets) {
            if (targets != 0) {
                out[n++] = G::Square(__builtin_ctzll(targets));
            }
        };
        if ((menFree & BitAt(s)) != 0) {
            // Side 1 moves down the board (directions 2, 3), side 0 up (0, 1).
            if (side != 0) {
                add(G::template Shift<2>(BitAt(s)) & b.empty);
                add(G::template Shift<3>(BitAt(s)) & b.empty);
            } else {
                add(G::template Shift<0>(BitAt(s)) & b.empty);
                add(G::template Shift<1>(BitAt(s)) & b.empty);
            }
        } else {
            ForEachDirection([&]<int D>() {
                G::template ForEachNearestFirst<D>(G::template EmptyRun<D>(s, b.empty),
                                                   [&](int t) { out[n++] = G::Square(t); });
            });
        }
        m_entries[m_entryCount++] =
            Entry{static_cast<std::uint32_t>(m_dataCount), 1, 0, static_cast<std::uint16_t>(n - 1)};
        m_dataCount += n;
    }
}

template <class G>
__attribute__((noinline)) CDraughtsRules::MoveCount CDraughtsRules::CountCaptures(const Sides& b,
                                                                                  Bits starts) {
    CountSink sink{*this};
    CaptureSearch<G, CountSink> search{sink};
    search.Run(b, starts);
    return sink.Result();
}

template <class G> inline CDraughtsRules::MoveCount CDraughtsRules::Count(const Sides& b, int side) {
    if (const Bits starts = CaptureStarts<G>(b); starts != 0) {
        return CountCaptures<G>(b, starts);
    }
    // Each man reaches at most one square per direction and no two men of one direction share a
    // square; the same holds for the kings' runs, since a king stops at the first piece.
    int listed = 0;
    if (side != 0) {
        listed = CountBits(G::template Shift<2>(b.men) & b.empty, G::template Shift<3>(b.men) & b.empty);
    } else {
        listed = CountBits(G::template Shift<0>(b.men) & b.empty, G::template Shift<1>(b.men) & b.empty);
    }
    if (b.kings != 0) {
        ForEachDirection([&]<int D>() {
            Bits reached = 0;
            for (Bits run = G::template Shift<D>(b.kings) & b.empty; run != 0;
                 run = G::template Shift<D>(run) & b.empty) {
                reached |= run;
            }
            listed += CountBits(reached);
        });
    }
    MoveCount n;
    n.listed = static_cast<std::uint64_t>(listed);
    n.distinct = n.listed;
    return n;
}

template <class G>
CDraughtsRules::MoveCount CDraughtsRules::CountReplies(int from, int to, std::uint64_t captured) {
    const Sides& b = m_sides;
    const Bits fromBit = G::BitOfSquare(from);
    const Bits toBit = G::BitOfSquare(to);
    const Bits taken = captured == 0 ? 0 : FromSquareBits<G>(captured);
    // The reply is seen from the other side: its pieces less the captured ones are now its own, and
    // the mover is one enemy piece among others, so whether it was crowned does not matter.
    Sides reply;
    reply.empty = (b.empty | fromBit | taken) & ~toBit;
    reply.men = b.otherMen & ~taken;
    reply.kings = b.otherKings & ~taken;
    reply.enemy = G::kTables.board & ~reply.empty & ~reply.men & ~reply.kings;
    return Count<G>(reply, 1 - m_side);
}

void CDraughtsRules::GenerateMoves(const Snapshot& position, int side) {
    if (m_tenByTen) {
        Generate<Board10>(position, side);
    } else {
        Generate<Board8>(position, side);
    }
}

CDraughtsRules::MoveCount CDraughtsRules::CountMoves(const Snapshot& position, int side) {
    const std::uint8_t c = SideNibbleOf(side);
    return m_tenByTen ? Count<Board10>(ReadSides<Board10, false>(position, c), side)
                      : Count<Board8>(ReadSides<Board8, false>(position, c), side);
}

CDraughtsRules::MoveCount CDraughtsRules::CountRepliesTo(int from, int to, std::uint64_t captured) {
    return m_tenByTen ? CountReplies<Board10>(from, to, captured) : CountReplies<Board8>(from, to, captured);
}

bool CDraughtsRules::CaptureStep(int s, int d, int& captured, Landings& landings) const {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return false;
    }
    const auto dir = static_cast<std::size_t>(d);
    if (IsMan(p)) {
        const int q = m_step[static_cast<std::size_t>(s)][dir];
        if (q == 0) {
            return false;
        }
        const std::uint8_t victim = m_work[q];
        if (victim == 0 || SideNibble(victim) == SideNibble(p)) {
            return false;
        }
        const int t = m_step[static_cast<std::size_t>(q)][dir];
        if (t == 0 || m_work[t] != 0) {
            return false;
        }
        captured = q;
        landings.count = 1;
        landings.squares[0] = t;
        return true;
    }
    // A king: the first piece along the diagonal, then every empty square directly beyond it.
    int q = m_step[static_cast<std::size_t>(s)][dir];
    while (q != 0 && m_work[q] == 0) {
        q = m_step[static_cast<std::size_t>(q)][dir];
    }
    if (q == 0 || SideNibble(m_work[q]) == SideNibble(p)) {
        return false;
    }
    int count = 0;
    for (int t = m_step[static_cast<std::size_t>(q)][dir]; t != 0 && m_work[t] == 0;
         t = m_step[static_cast<std::size_t>(t)][dir]) {
        landings.squares[static_cast<std::size_t>(count++)] = t;
    }
    if (count == 0) {
        return false;
    }
    captured = q;
    landings.count = count;
    return true;
}

int CDraughtsRules::LongestCapture(int s) {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return 0;
    }
    int best = 0;
    Landings landings;
    for (int d = 0; d < 4; ++d) {
        int c = 0;
        if (!CaptureStep(s, d, c, landings) || IsMarked(c)) {
            continue;
        }
        m_marker[c] = kCapturedMark;
        m_work[s] = 0;
        for (int i = 0; i < landings.count; ++i) {
            const int t = landings.squares[static_cast<std::size_t>(i)];
            m_work[t] = p;
            best = std::max(best, LongestCapture(t) + 1);
            m_work[t] = 0;
        }
        m_marker[c] = 0;
        m_work[s] = p;
    }
    return best;
}

bool CDraughtsRules::SimpleMoves(int s, std::vector<int>& out) const {
    const std::uint8_t p = m_work[s];
    const std::size_t before = out.size();
    const auto& next = m_step[static_cast<std::size_t>(s)];
    if (IsMan(p)) {
        // Side 1 (byte above 15) moves down the board, side 0 up.
        const int first = p > 15 ? 2 : 0;
        for (int d = first; d < first + 2; ++d) {
            const int t = next[static_cast<std::size_t>(d)];
            if (t != 0 && m_work[t] == 0) {
                out.push_back(t);
            }
        }
    } else if (p != 0) {
        for (int d = 0; d < 4; ++d) {
            for (int t = next[static_cast<std::size_t>(d)]; t != 0 && m_work[t] == 0;
                 t = m_step[static_cast<std::size_t>(t)][static_cast<std::size_t>(d)]) {
                out.push_back(t);
            }
        }
    }
    return out.size() != before;
}

void CDraughtsRules::GetMovablePieces(std::vector<int>& out) const {
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        out.push_back(Route(k)[0]);
    }
}

void CDraughtsRules::GetTargets(int from, std::vector<int>& out) const {
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        if (Route(k)[0] != from) {
            continue;
        }
        for (int t : Targets(k)) {
            if (std::find(out.begin(), out.end(), t) == out.end()) {
                out.push_back(t);
            }
        }
    }
}

void CDraughtsRules::GetRoutes(int from, int to, std::vector<std::vector<int>>& out) const {
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        const auto targets = Targets(k);
        if (Route(k)[0] != from || std::find(targets.begin(), targets.end(), to) == targets.end()) {
            continue;
        }
        const auto route = Route(k);
        std::vector<int> full(route.begin(), route.end());
        full.push_back(to);
        out.push_back(std::move(full));
    }
}

void CDraughtsRules::GetRoute(int from, int to, int index, std::vector<int>& route,
                              std::vector<int>& captured) const {
    int match = 0;
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        const auto targets = Targets(k);
        if (Route(k)[0] != from || std::find(targets.begin(), targets.end(), to) == targets.end()) {
            continue;
        }
        if (match++ != index) {
            continue;
        }
        const auto r = Route(k);
        route.insert(route.end(), r.begin(), r.end());
        route.push_back(to);
        const auto c = Captures(k);
        captured.insert(captured.end(), c.begin(), c.end());
        return;
    }
}

} // namespace tavlero
