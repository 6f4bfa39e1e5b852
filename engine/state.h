#pragma once
// The search's position: both sides' men and kings as bit sets, the side to move and a hash of it
// all, changed in place by a move and changed back by the same move. A move toggles a few bits, so
// unmaking it is the same toggles once more; nothing is copied from ply to ply.

#include "rules/bit_board.h"

#include <array>
#include <cstdint>

namespace tavlero::engine {

using bits::Bits;

// Random keys per piece kind and bit, and for the side to move: the hash of a position is the
// exclusive or of the keys of its pieces, so each toggled bit changes it by one key.
struct HashKeys {
    std::array<std::array<std::uint64_t, 64>, 4> piece{}; // [2 * side + (king ? 1 : 0)][bit]
    std::uint64_t sideToMove = 0;
};

constexpr HashKeys MakeHashKeys() {
    HashKeys k;
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    const auto next = [&x] {
        x += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (auto& kind : k.piece) {
        for (auto& key : kind) {
            key = next();
        }
    }
    k.sideToMove = next();
    return k;
}
inline constexpr HashKeys kHashKeys = MakeHashKeys();

// A move as the search plays it: what it toggles in the mover's men and kings, and the pieces it
// takes. A move that ends where it began (a king's round trip) toggles nothing of the mover.
struct SearchMove {
    Bits men = 0;
    Bits kings = 0;
    Bits taken = 0;

    bool operator==(const SearchMove&) const = default;
    // The start and final square together (one bit for a round trip): enough to tell quiet moves apart.
    Bits Squares() const { return men | kings; }
};

// What a move took, to put it back.
struct Undo {
    Bits takenMen = 0;
    Bits takenKings = 0;
};

inline std::uint64_t HashOf(Bits bits, int kind) {
    std::uint64_t h = 0;
    for (; bits != 0; bits &= bits - 1) {
        h ^= kHashKeys.piece[static_cast<std::size_t>(kind)][static_cast<std::size_t>(bits::Lowest(bits))];
    }
    return h;
}

struct State {
    std::array<Bits, 2> men{};
    std::array<Bits, 2> kings{};
    int side = 0;
    std::uint64_t hash = 0;

    // The position as the side to move sees it, for the move generator.
    bits::Position View() const {
        const auto s = static_cast<std::size_t>(side);
        return bits::Position{men[s], kings[s], men[1 - s], kings[1 - s]};
    }
    int Pieces(int who) const {
        const auto s = static_cast<std::size_t>(who);
        return bits::CountBits(men[s] | kings[s]);
    }

    std::uint64_t ComputeHash() const {
        std::uint64_t h = side != 0 ? kHashKeys.sideToMove : 0;
        for (int s = 0; s < 2; ++s) {
            h ^= HashOf(men[static_cast<std::size_t>(s)], 2 * s) ^
                 HashOf(kings[static_cast<std::size_t>(s)], 2 * s + 1);
        }
        return h;
    }

    void Make(const SearchMove& m, Undo& u) {
        const auto s = static_cast<std::size_t>(side);
        const auto o = 1 - s;
        u.takenMen = men[o] & m.taken;
        u.takenKings = kings[o] & m.taken;
        Toggle(m, u);
    }
    void Unmake(const SearchMove& m, const Undo& u) { Toggle(m, u, true); }

private:
    // The same toggles both ways; only the side to move is the mover's before and the other's after.
    void Toggle(const SearchMove& m, const Undo& u, bool back = false) {
        if (back) {
            side ^= 1;
        }
        const auto s = static_cast<std::size_t>(side);
        const auto o = 1 - s;
        men[s] ^= m.men;
        kings[s] ^= m.kings;
        men[o] ^= u.takenMen;
        kings[o] ^= u.takenKings;
        hash ^= HashOf(m.men, 2 * side) ^ HashOf(m.kings, 2 * side + 1) ^ HashOf(u.takenMen, 2 * (side ^ 1)) ^
                HashOf(u.takenKings, 2 * (side ^ 1) + 1) ^ kHashKeys.sideToMove;
        if (!back) {
            side ^= 1;
        }
    }
};

// The search position of a 51-byte board with `side` (0 or 1) to move.
template <class G> State StateOf(const Snapshot& board, int side) {
    const bits::Position p = bits::ReadPosition<G>(board, 0);
    State s;
    s.men = {p.men, p.otherMen};
    s.kings = {p.kings, p.otherKings};
    s.side = side != 0 ? 1 : 0;
    s.hash = s.ComputeHash();
    return s;
}

} // namespace tavlero::engine
