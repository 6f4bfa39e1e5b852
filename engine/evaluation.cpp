#include "engine/evaluation.h"

#include <cstdlib>

namespace tavlero::engine {

namespace {

using bits::BitAt;
using bits::CountBits;

// Square sets of the board the terms count on, per side where the side matters.
template <class G> struct EvalTables {
    std::array<std::array<Bits, 4>, 2> advanceBit{}; // [side][k]: the squares whose rows forward have bit k set
    Bits left = 0;
    Bits longDiagonal = 0;
    std::array<int, kBlocks<G>> blockBit{}; // the bit of each block's top left dark square
};

template <class G> constexpr EvalTables<G> MakeEvalTables() {
    EvalTables<G> t;
    constexpr int lines = G::kLines;
    constexpr int k = lines / 2;
    for (int n = 1; n <= G::kSquares; ++n) {
        const int y = (n - 1) / k;
        const int x = 2 * ((n - 1) % k) + (y % 2 == 0 ? 1 : 0);
        const Bits bit = BitAt(G::Bit(n));
        // Side 0 starts at the bottom (high rows) and moves up.
        const std::array<int, 2> advance{lines - 1 - y, y};
        for (std::size_t side = 0; side < 2; ++side) {
            for (std::size_t b = 0; b < 4; ++b) {
                t.advanceBit[side][b] |= (advance[side] >> b) & 1 ? bit : 0;
            }
        }
        t.left |= x < lines / 2 ? bit : 0;
        t.longDiagonal |= x + y == lines - 1 ? bit : 0;
    }
    // Block (bx, by) covers columns 2bx..2bx+3 and rows 2by..2by+3: on every row two neighbouring
    // dark squares, the bx-th and the next of the row.
    for (int by = 0; by < k - 1; ++by) {
        for (int bx = 0; bx < k - 1; ++bx) {
            t.blockBit[static_cast<std::size_t>(by * (k - 1) + bx)] = G::Bit(2 * by * k + bx + 1);
        }
    }
    return t;
}

template <class G> inline constexpr EvalTables<G> kEvalTables = MakeEvalTables<G>();

// Eight bits (one byte) as base-3 digits: bit k becomes 3^k.
constexpr std::array<std::uint16_t, 256> MakeTernary() {
    std::array<std::uint16_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int value = 0;
        for (int d = 7; d >= 0; --d) {
            value = 3 * value + ((v >> d) & 1);
        }
        t[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(value);
    }
    return t;
}
inline constexpr std::array<std::uint16_t, 256> kTernary = MakeTernary();

// The block's eight squares as a byte: two bits from each of its four rows.
template <class G> inline unsigned BlockByte(Bits b, int at) {
    constexpr int k = G::kLines / 2;
    const Bits v = b >> at;
    return static_cast<unsigned>((v & 3) | ((v >> (k - 2)) & 0xC) | ((v >> (2 * k + 1 - 4)) & 0x30) |
                                 ((v >> (3 * k + 1 - 6)) & 0xC0));
}

// The contents of the block whose top left dark square is bit `at`, in base 3.
template <class G> inline std::uint16_t IndexAt(Bits own, Bits enemy, int at) {
    return static_cast<std::uint16_t>(kTernary[BlockByte<G>(own, at)] + 2 * kTernary[BlockByte<G>(enemy, at)]);
}

template <class G> inline void Patterns(Bits own, Bits enemy, std::array<std::uint16_t, kBlocks<G>>& out) {
    for (std::size_t block = 0; block < out.size(); ++block) {
        out[block] = IndexAt<G>(own, enemy, kEvalTables<G>.blockBit[block]);
    }
}

template <class G, int Side> void SideTerms(const State& s, std::array<int, kTermCount>& f) {
    const EvalTables<G>& t = kEvalTables<G>;
    constexpr auto side = static_cast<std::size_t>(Side);
    const Bits men = s.men[side];
    const Bits kings = s.kings[side];
    const Bits own = men | kings;
    const Bits enemy = s.men[1 - side] | s.kings[1 - side];
    const Bits empty = G::kTables.board & ~(own | enemy);

    f[kMan] = CountBits(men);
    f[kKing] = CountBits(kings);
    f[kLoneKings] = kings != 0 && s.kings[1 - side] == 0 ? 1 : 0;
    // The squares behind the other side's pieces as this side's men see them: a man there has an
    // enemy piece in the triangle ahead of it.
    Bits blocked = 0;
    for (Bits front = enemy; front != 0;) {
        if constexpr (Side == 0) {
            front = (G::template Shift<2>(front) | G::template Shift<3>(front)) & G::kTables.board;
        } else {
            front = (G::template Shift<0>(front) | G::template Shift<1>(front)) & G::kTables.board;
        }
        front &= ~blocked;
        blocked |= front;
    }
    const Bits free = men & ~blocked;
    const auto& rowBits = t.advanceBit[side];
    f[kTempo] = CountBits(men & rowBits[0]) + 2 * CountBits(men & rowBits[1]) + 4 * CountBits(men & rowBits[2]) +
                8 * CountBits(men & rowBits[3]);
    f[kFree] = CountBits(free);
    f[kFreeAdvance] = CountBits(free & rowBits[0]) + 2 * CountBits(free & rowBits[1]) +
                      4 * CountBits(free & rowBits[2]) + 8 * CountBits(free & rowBits[3]);
    if constexpr (Side == 0) {
        f[kMobility] = CountBits(G::template Shift<0>(men) & empty, G::template Shift<1>(men) & empty);
    } else {
        f[kMobility] = CountBits(G::template Shift<2>(men) & empty, G::template Shift<3>(men) & empty);
    }
    f[kBalance] = -std::abs(CountBits(men & t.left) - CountBits(men & ~t.left));
    f[kKingDiagonal] = CountBits(kings & t.longDiagonal);
    f[kToMove] = s.side == Side ? 1 : 0;
}

// The men of the full board, for the phase.
template <class G> constexpr int kStartMen = 2 * (G::kLines / 2) * (G::kLines / 2 - 1);

template <class G> constexpr int kHighestBit = G::Bit(G::kSquares);

} // namespace

template <class G> Bits Rotate(Bits b) {
    b = __builtin_bswap64(b);
    b = ((b >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((b & 0x0F0F0F0F0F0F0F0FULL) << 4);
    b = ((b >> 2) & 0x3333333333333333ULL) | ((b & 0x3333333333333333ULL) << 2);
    b = ((b >> 1) & 0x5555555555555555ULL) | ((b & 0x5555555555555555ULL) << 1);
    return b >> (63 - kHighestBit<G>);
}

template <class G> int PatternIndex(Bits own, Bits enemy, int block) {
    return IndexAt<G>(own, enemy, kEvalTables<G>.blockBit[static_cast<std::size_t>(block)]);
}

template <class G> void Describe(const State& s, EvalTerms<G>& out) {
    std::array<int, kTermCount> f0;
    std::array<int, kTermCount> f1;
    SideTerms<G, 0>(s, f0);
    SideTerms<G, 1>(s, f1);
    for (std::size_t t = 0; t < kTermCount; ++t) {
        out.terms[t] = f0[t] - f1[t];
    }
    const int men = CountBits(s.men[0] | s.men[1]);
    out.phase = men >= kStartMen<G> ? kPhaseScale : men * kPhaseScale / kStartMen<G>;
    Patterns<G>(s.men[0], s.men[1], out.patterns[0]);
    Patterns<G>(Rotate<G>(s.men[1]), Rotate<G>(s.men[0]), out.patterns[1]);
}

template <class G> int Evaluate(const State& s, const Weights& w) {
    EvalTerms<G> e;
    Describe<G>(s, e);
    int opening = 0;
    int ending = 0;
    for (std::size_t t = 0; t < kTermCount; ++t) {
        opening += w[2 * t] * e.terms[t];
        ending += w[2 * t + 1] * e.terms[t];
    }
    int score = (opening * e.phase + ending * (kPhaseScale - e.phase)) / kPhaseScale;
    const std::int16_t* pattern = w.data() + kPatternOffset;
    for (std::size_t b = 0; b < static_cast<std::size_t>(kBlocks<G>); ++b) {
        score += pattern[e.patterns[0][b]] - pattern[e.patterns[1][b]];
        pattern += kPatternContents;
    }
    int result = score / kWeightUnit;
    // A few kings against a king are seldom won: the lone king runs to a long diagonal.
    const int stronger = result >= 0 ? 0 : 1;
    const int strongPieces = s.Pieces(stronger);
    const Bits weakKings = s.kings[static_cast<std::size_t>(1 - stronger)];
    if (weakKings != 0 && strongPieces <= (G::kLines == 10 ? 3 : 2)) {
        result /= 8;
    }
    return s.side == 0 ? result : -result;
}

namespace {

const std::int16_t kLearnt10[] = {
#include "engine/evaluation_weights10.inc"
};
const std::int16_t kLearnt8[] = {
#include "engine/evaluation_weights8.inc"
};
static_assert(std::size(kLearnt10) == kWeightCount<bits::Board10>);
static_assert(std::size(kLearnt8) == kWeightCount<bits::Board8>);

} // namespace

template <> const Weights& DefaultWeights<bits::Board10>() {
    static const Weights w(std::begin(kLearnt10), std::end(kLearnt10));
    return w;
}
template <> const Weights& DefaultWeights<bits::Board8>() {
    static const Weights w(std::begin(kLearnt8), std::end(kLearnt8));
    return w;
}

template int Evaluate<bits::Board10>(const State&, const Weights&);
template int Evaluate<bits::Board8>(const State&, const Weights&);
template void Describe<bits::Board10>(const State&, EvalTerms<bits::Board10>&);
template void Describe<bits::Board8>(const State&, EvalTerms<bits::Board8>&);
template int PatternIndex<bits::Board10>(Bits, Bits, int);
template int PatternIndex<bits::Board8>(Bits, Bits, int);
template Bits Rotate<bits::Board10>(Bits);
template Bits Rotate<bits::Board8>(Bits);

} // namespace tavlero::engine
