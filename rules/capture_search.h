#pragma once
// The capture walk on bit sets, and the counting of a position's moves without listing them. The
// walk is shared by the move list of the board windows and by the search's successor lists; a sink
// decides what a finished sequence becomes.

#include "rules/bit_board.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlero::bits::inline TAVLERO_BITS_ISA {

// Where a position's captures start. `men[D]` are the men with a first capture step in direction D.
// Only the pieces of `starts` can capture at all, so the walk starts from them alone; most positions
// have none and go straight to the simple moves. `single` says that every capture of the position is
// one man taking one piece: no king can capture, and no man's landing square offers a second step.
struct CaptureStarts {
    Bits starts = 0;
    std::array<Bits, 4> men{};
    bool single = false;
};

template <class G> inline __attribute__((always_inline)) CaptureStarts FindCaptureStarts(const SideBits& b) {
    CaptureStarts c;
    // jumpFrom[D]: the squares from which a man could take in direction D, whoever stands there.
    std::array<Bits, 4> jumpFrom{};
    ForEachDirection([&]<int D>() __attribute__((always_inline)) {
        constexpr int back = (D + 2) % 4;
        // Enemy pieces with an empty square behind them in direction D, and the squares before them.
        const Bits victims = b.enemy & G::template Shift<back>(b.empty);
        jumpFrom[D] = G::template Shift<back>(victims);
        c.men[D] = b.men & jumpFrom[D];
    });
    c.starts = c.men[0] | c.men[1] | c.men[2] | c.men[3];
    // The kings: along each direction, every king's run of empty squares and the piece that ends
    // it, all kings at once; a king can take when that piece is a victim of the direction.
    Bits kings = 0;
    if (b.kings != 0) {
        ForEachDirection([&]<int D>() __attribute__((always_inline)) {
            constexpr int back = (D + 2) % 4;
            Bits run = b.kings;
            for (Bits next = G::template Shift<D>(run) & b.empty; next != 0;
                 next = G::template Shift<D>(next) & b.empty) {
                run |= next;
            }
            Bits hit = G::template Shift<D>(run) & b.enemy & G::template Shift<back>(b.empty);
            // Back along the same runs to the kings they started from.
            for (hit = G::template Shift<back>(hit); hit != 0; hit = G::template Shift<back>(hit & b.empty)) {
                kings |= hit & b.kings;
            }
        });
    }
    c.starts |= kings;
    if (c.starts == 0 || kings != 0) {
        return c;
    }
    // A man landing after a step in direction D could go on in any direction but the one back over
    // the piece just taken. Neither the piece taken nor the square left lies on those other lines,
    // so the position as it stands tells whether a second step exists.
    Bits goesOn = 0;
    ForEachDirection([&]<int D>() __attribute__((always_inline)) {
        const Bits landings = G::template Shift<D>(G::template Shift<D>(c.men[D]));
        goesOn |= landings & (jumpFrom[D] | jumpFrom[(D + 1) % 4] | jumpFrom[(D + 3) % 4]);
    });
    c.single = goesOn == 0;
    return c;
}

// The capture walk of one piece, depth first, directions 0..3 at every step and landings nearest
// first. The piece is in hand for the whole walk (its start square counts as empty); a captured piece
// stays on the board, in the way, but leaves `capturable`. A step whose landings all end the
// sequence hands the sequence to the sink, which keeps only those of the greatest length: they are
// exactly the entries a walk of that fixed length would list, in the same order.
template <class G, class Sink> struct CaptureSearch {
    // The stacks are written before they are read; clearing them on every call would cost more than
    // many a whole search.
    explicit CaptureSearch(Sink& s) : sink(s) {}

    Sink& sink;
    Bits empty = 0;
    Bits enemy = 0;
    Bits capturable = 0;
    std::array<std::uint8_t, 64> route;    // bits of the start and every landing so far
    std::array<std::uint8_t, 64> captured; // bits of the captured pieces in order

    // The pieces taken so far.
    Bits Taken() const { return enemy ^ capturable; }

    // All steps from s but the one in direction Back (-1 for none). A piece that has just landed
    // sees, looking back, first the piece it took, which can no longer be taken: that step is left
    // out, and nothing changes but the time.
    template <bool King, int Back = -1> bool From(int s, int k) {
        bool any = false;
        if constexpr (Back != 0) {
            any |= Step<King, 0>(s, k);
        }
        if constexpr (Back != 1) {
            any |= Step<King, 1>(s, k);
        }
        if constexpr (Back != 2) {
            any |= Step<King, 2>(s, k);
        }
        if constexpr (Back != 3) {
            any |= Step<King, 3>(s, k);
        }
        return any;
    }

    template <bool King, int D> inline __attribute__((always_inline)) bool Step(int s, int k) {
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
        constexpr int back = (D + 2) % 4;
        if constexpr (!King) {
            goesOn = From<false, back>(Lowest(landings), k + 1);
        } else {
            G::template ForEachNearestFirst<D>(
                landings, [&](int t)
                              __attribute__((always_inline)) { goesOn |= From<true, back>(t, k + 1); });
        }
        if (!goesOn) {
            sink.template Add<D>(*this, k + 1, landings);
        }
        capturable ^= BitAt(q);
        return true;
    }

    // Walks every piece of `starts` in ascending order.
    void Run(const SideBits& b, Bits starts) {
        enemy = b.enemy;
        capturable = b.enemy;
        for (; starts != 0; starts &= starts - 1) {
            const int s = Lowest(starts);
            empty = b.empty | BitAt(s);
            if ((b.men & BitAt(s)) != 0) {
                From<false>(s, 0);
            } else {
                From<true>(s, 0);
            }
        }
    }
};

struct MoveCount {
    std::uint64_t listed = 0;   // every route with every target
    std::uint64_t distinct = 0; // same start, final square and captured pieces counted once
};

// Distinct captures of the counting walk: one group per start square and set of captured pieces,
// with the union of their final squares. Kept by the caller so its capacity stays between calls.
struct CaptureGroup {
    Bits captured;
    Bits targets;
    int from;
};
using CaptureGroups = std::vector<CaptureGroup>;

// Counts what the move list would hold. Sequences of one capture are all different moves (each
// takes another piece); longer ones are grouped by start and captured pieces to count distinct moves.
template <class G> struct CountSink {
    CaptureGroups& groups;
    int longest = 0;
    std::uint64_t listed = 0;
    std::size_t used = 0;

    template <int D, class Search>
    inline __attribute__((always_inline)) void Add(const Search& search, int length, Bits landings) {
        if (length < longest) {
            return;
        }
        if (length > longest) {
            longest = length;
            listed = 0;
            used = 0;
        }
        listed += static_cast<std::uint64_t>(CountBits(landings));
        if (length >= 2) {
            Group(search.Taken(), search.route[0], landings);
        }
    }

    __attribute__((noinline)) void Group(Bits taken, int from, Bits landings) {
        for (std::size_t i = 0; i < used; ++i) {
            CaptureGroup& g = groups[i];
            if (g.captured == taken && g.from == from) {
                g.targets |= landings;
                return;
            }
        }
        if (used == groups.size()) {
            groups.resize(2 * used + 16);
        }
        groups[used++] = CaptureGroup{taken, landings, from};
    }

    MoveCount Result() const {
        MoveCount n;
        n.listed = listed;
        if (longest < 2) {
            n.distinct = listed;
            return n;
        }
        for (std::size_t i = 0; i < used; ++i) {
            n.distinct += static_cast<std::uint64_t>(CountBits(groups[i].targets));
        }
        return n;
    }
};

template <class G>
__attribute__((noinline)) MoveCount CountCaptures(const SideBits& b, Bits starts, CaptureGroups& groups) {
    CountSink<G> sink{groups};
    CaptureSearch<G, CountSink<G>> search{sink};
    search.Run(b, starts);
    return sink.Result();
}

// What the move list of the side to move (side 0 or 1) would hold, counted without building it.
template <class G, int Side> inline MoveCount CountMoves(const SideBits& b, CaptureGroups& groups) {
    if (const CaptureStarts c = FindCaptureStarts<G>(b); c.starts != 0) {
        if (c.single) {
            const auto n =
                static_cast<std::uint64_t>(CountBits(c.men[0], c.men[1]) + CountBits(c.men[2], c.men[3]));
            return MoveCount{n, n};
        }
        return CountCaptures<G>(b, c.starts, groups);
    }
    // Each man reaches at most one square per direction and no two men of one direction share a
    // square; the same holds for the kings' runs, since a king stops at the first piece.
    int listed = 0;
    if constexpr (Side != 0) {
        listed = CountBits(G::template Shift<2>(b.men) & b.empty, G::template Shift<3>(b.men) & b.empty);
    } else {
        listed = CountBits(G::template Shift<0>(b.men) & b.empty, G::template Shift<1>(b.men) & b.empty);
    }
    if (b.kings != 0) {
        ForEachDirection([&]<int D>() __attribute__((always_inline)) {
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

} // namespace tavlero::bits::inline TAVLERO_BITS_ISA
