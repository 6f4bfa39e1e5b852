#pragma once
// The legal moves of a position for the search, all on bit sets: each move is the squares it changes
// (and the pieces it takes), so the position it leads to is a few operations away and no 51-byte
// board is ever touched. Every distinct move (start, final square, captured pieces) appears once,
// with the number of routes the move list gives for it.

#include "rules/capture_search.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlero::bits::inline TAVLERO_BITS_ISA {

// What a capture toggles in the mover's men and kings: start and final square, or the start in the
// men and the final square in the kings when a man is crowned. A simple move is only its start and
// final square together: the rest follows from the position.
struct BitMove {
    Bits men;
    Bits kings;
};

class SuccessorList {
public:
    SuccessorList() : m_simple(kSimpleMovesMax) {}

    // Replaces the list with the moves of the side to move in `p`, which is side `Side` (0 or 1),
    // and returns how many there are.
    template <class G, int Side> std::size_t Generate(const Position& p) {
        return GenerateFor<G, Side>(p.men, p.kings, p.otherMen, p.otherKings);
    }

    std::size_t Size() const { return m_count; }
    // Listed routes in all, each route with each target.
    std::uint64_t Routes() const { return m_routes; }
    bool IsCapture() const { return m_capture; }
    // How many listed routes make move i (more than one only for captures of two pieces or more).
    std::uint32_t RoutesOf(std::size_t i) const {
        return m_capture && i < m_keys.size() ? m_keys[i].routes : 1;
    }

    // The position move i of the list leads to from `p` (the position it was generated for, with
    // side `Side` to move), as the other side, now to move, sees it.
    template <class G, int Side> Position After(const Position& p, std::size_t i) const {
        if (!m_capture) {
            return AfterSimple<G, Side>(p, m_simple[i]);
        }
        const BitMove& m = m_moves[i];
        const Bits taken = m_taken[i];
        return Position{p.otherMen & ~taken, p.otherKings & ~taken, p.men ^ m.men, p.kings ^ m.kings};
    }
    // The same for a simple move (start and final square) of a list without captures.
    template <class G, int Side> static Position AfterSimple(const Position& p, Bits move) {
        if ((move & p.kings) != 0) {
            return Position{p.otherMen, p.otherKings, p.men, p.kings ^ move};
        }
        // A man never starts a simple move on the row where it would be crowned.
        const Bits crowned = move & G::kTables.promotion[Side];
        return Position{p.otherMen, p.otherKings, p.men ^ move ^ crowned, p.kings | crowned};
    }
    const Bits* SimpleMoves() const { return m_simple.data(); }

private:
    // At most one simple move per piece and direction, and one per square of a king's run: a simple
    // position never needs more, only capture lists grow past this.
    static constexpr std::size_t kSimpleMovesMax = 4 * 50;

    template <class G, int Side> struct Sink;
    template <class G, int Side>
    std::size_t GenerateFor(Bits men, Bits kings, Bits otherMen, Bits otherKings);
    // Every capture a man taking one piece: listed straight from the jumping men.
    template <class G, int Side> void SingleCaptures(const CaptureStarts& c);
    // Any other capture: the whole walk, out of the way of the simple moves' short path.
    template <class G, int Side> __attribute__((noinline)) void WalkCaptures(const SideBits& b, Bits starts) {
        m_count = 0;
        m_routes = 0;
        Sink<G, Side> sink{*this, b.men};
        CaptureSearch<G, Sink<G, Side>> search{sink};
        search.Run(b, starts);
    }

    // A move of a capture of two pieces or more, to find a second route of the same move.
    struct Key {
        Bits from;
        Bits to;
        Bits taken;
        std::uint32_t routes;
    };

    // Room for `more` moves beyond those listed.
    void Reserve(std::size_t more) {
        if (m_count + more > m_moves.size()) {
            Grow(m_count + more);
        }
    }
    __attribute__((noinline)) void Grow(std::size_t size) {
        m_moves.resize(2 * size);
        m_taken.resize(2 * size);
    }

    // The list is in m_simple without captures, else in m_moves and m_taken. Each only grows, so
    // its capacity stays between calls.
    std::vector<Bits> m_simple;
    std::vector<BitMove> m_moves;
    std::vector<Bits> m_taken;
    std::size_t m_count = 0;
    std::uint64_t m_routes = 0;
    bool m_capture = false;
    // For captures of two pieces or more: one key per move of the list, in the same order.
    std::vector<Key> m_keys;
};

template <class G, int Side> struct SuccessorList::Sink {
    SuccessorList& list;
    Bits men;
    int longest = 0;

    template <int D, class Search> void Add(const Search& search, int length, Bits landings) {
        if (length < longest) {
            return;
        }
        if (length > longest) {
            longest = length;
            list.m_count = 0;
            list.m_routes = 0;
            list.m_keys.clear();
        }
        const Bits taken = search.Taken();
        const Bits fromBit = BitAt(search.route[0]);
        const bool man = (men & fromBit) != 0;
        list.Reserve(static_cast<std::size_t>(G::kLines));
        for (Bits rest = landings; rest != 0; rest &= rest - 1) {
            const Bits toBit = rest & (~rest + 1);
            if (length >= 2 && Merge(fromBit, toBit, taken)) {
                continue;
            }
            // A route may end where it began; the toggles then cancel out.
            const Bits crowned = man ? toBit & G::kTables.promotion[Side] : 0;
            const BitMove move = !man      ? BitMove{0, fromBit ^ toBit}
                                 : crowned ? BitMove{fromBit, toBit}
                                           : BitMove{fromBit ^ toBit, 0};
            list.m_moves[list.m_count] = move;
            list.m_taken[list.m_count] = taken;
            ++list.m_count;
            ++list.m_routes;
        }
    }

    // A second route of a move already listed only raises its count. One capture is always a move
    // of its own, so only longer ones are looked up.
    bool Merge(Bits fromBit, Bits toBit, Bits taken) {
        // Every move of the list has its key here, in the same order.
        for (std::size_t i = 0; i < list.m_keys.size(); ++i) {
            Key& k = list.m_keys[i];
            if (k.from == fromBit && k.to == toBit && k.taken == taken) {
                ++k.routes;
                ++list.m_routes;
                return true;
            }
        }
        list.m_keys.push_back(Key{fromBit, toBit, taken, 1});
        return false;
    }
};

template <class G, int Side> void SuccessorList::SingleCaptures(const CaptureStarts& c) {
    constexpr Bits crowned = G::kTables.promotion[Side];
    std::size_t n = 0;
    m_count = 0;
    Reserve(static_cast<std::size_t>(CountBits(c.men[0], c.men[1]) + CountBits(c.men[2], c.men[3])));
    ForEachDirection([&]<int D>() __attribute__((always_inline)) {
        for (Bits jumpers = c.men[D]; jumpers != 0; jumpers &= jumpers - 1) {
            const Bits fromBit = jumpers & (~jumpers + 1);
            const Bits taken = G::template Shift<D>(fromBit);
            const Bits toBit = G::template Shift<D>(taken);
            const Bits promoted = toBit & crowned;
            m_moves[n] = BitMove{fromBit | (toBit ^ promoted), promoted};
            m_taken[n] = taken;
            ++n;
        }
    });
    m_count = n;
    m_routes = n;
}

// The position comes in registers rather than through memory the caller has only just written.
template <class G, int Side>
std::size_t SuccessorList::GenerateFor(Bits ownMen, Bits ownKings, Bits otherMen, Bits otherKings) {
    const Position p{ownMen, ownKings, otherMen, otherKings};
    const SideBits b = ViewOf<G>(p);
    if (const CaptureStarts c = FindCaptureStarts<G>(b); c.starts != 0) {
        m_capture = true;
        m_keys.clear();
        if (c.single) {
            SingleCaptures<G, Side>(c);
            return m_count;
        }
        WalkCaptures<G, Side>(b, c.starts);
        return m_count;
    }
    m_capture = false;
    // Locals, so the stores into the list cannot be taken to change the position.
    const Bits men = p.men;
    const Bits kings = p.kings;
    const Bits empty = b.empty;
    Bits* out = m_simple.data();
    Bits* const first = out;
    const auto manMoves = [&]<int D>() __attribute__((always_inline)) {
        constexpr int back = (D + 2) % 4;
        for (Bits movers = men & G::template Shift<back>(empty); movers != 0; movers &= movers - 1) {
            const Bits fromBit = movers & (~movers + 1);
            *out++ = fromBit | G::template Shift<D>(fromBit);
        }
    };
    // Side 0 moves up the board (directions 0, 1), side 1 down (2, 3).
    if constexpr (Side == 0) {
        manMoves.template operator()<0>();
        manMoves.template operator()<1>();
    } else {
        manMoves.template operator()<2>();
        manMoves.template operator()<3>();
    }
    // The kings direction by direction, all at once: every first step, then each one on along its
    // diagonal while the squares stay empty.
    if (kings != 0) {
        ForEachDirection([&]<int D>() __attribute__((always_inline)) {
            constexpr int back = (D + 2) % 4;
            for (Bits steps = G::template Shift<D>(kings) & empty; steps != 0; steps &= steps - 1) {
                Bits to = steps & (~steps + 1);
                const Bits fromBit = G::template Shift<back>(to);
                do {
                    *out++ = fromBit | to;
                    to = G::template Shift<D>(to) & empty;
                } while (to != 0);
            }
        });
    }
    const auto n = static_cast<std::size_t>(out - first);
    m_count = n;
    m_routes = n;
    return n;
}

} // namespace tavlero::bits::inline TAVLERO_BITS_ISA
