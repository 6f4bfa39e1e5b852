#include "engine/evaluation.h"

#include <cstdlib>

namespace tavlero::engine {

namespace {

using bits::BitAt;
using bits::CountBits;

// Square sets of the board the terms count on, per side where the side matters.
template <class G> struct EvalTables {
    std::array<std::array<std::uint8_t, 64>, 2>
        advance{};                               // [side][bit]: rows come forward from the first row
    std::array<std::array<Bits, 64>, 2> ahead{}; // [side][bit]: the triangle in front of a man
    std::array<Bits, 2> firstRow{};
    std::array<Bits, 2> lastRows{};  // the three rows before the crowning row
    std::array<Bits, 2> otherHalf{}; // the half of the board the other side starts in
    Bits centre = 0;
    Bits left = 0;
};

template <class G> constexpr EvalTables<G> MakeEvalTables() {
    EvalTables<G> t;
    constexpr int lines = G::kLines;
    for (int n = 1; n <= G::kSquares; ++n) {
        const int y = (n - 1) / (lines / 2);
        const int x = 2 * ((n - 1) % (lines / 2)) + (y % 2 == 0 ? 1 : 0);
        const Bits bit = BitAt(G::Bit(n));
        const auto b = static_cast<std::size_t>(G::Bit(n));
        // Side 0 starts at the bottom (high rows) and moves up.
        const std::array<int, 2> advance{lines - 1 - y, y};
        for (std::size_t side = 0; side < 2; ++side) {
            t.advance[side][b] = static_cast<std::uint8_t>(advance[side]);
            t.firstRow[side] |= advance[side] == 0 ? bit : 0;
            t.lastRows[side] |= advance[side] >= lines - 4 && advance[side] <= lines - 2 ? bit : 0;
            t.otherHalf[side] |= advance[side] >= lines / 2 ? bit : 0;
        }
        t.centre |= x >= 2 && x <= lines - 3 && y >= 3 && y <= lines - 4 ? bit : 0;
        t.left |= x < lines / 2 ? bit : 0;
        for (int m = 1; m <= G::kSquares; ++m) {
            const int my = (m - 1) / (lines / 2);
            const int mx = 2 * ((m - 1) % (lines / 2)) + (my % 2 == 0 ? 1 : 0);
            const int dx = mx > x ? mx - x : x - mx;
            if (my < y && dx <= y - my) {
                t.ahead[0][b] |= BitAt(G::Bit(m));
            }
            if (my > y && dx <= my - y) {
                t.ahead[1][b] |= BitAt(G::Bit(m));
            }
        }
    }
    return t;
}

template <class G> inline constexpr EvalTables<G> kEvalTables = MakeEvalTables<G>();

// The men of the full board, for the phase.
template <class G> constexpr int kStartMen = 2 * (G::kLines / 2) * (G::kLines / 2 - 1);

template <class G, int Side> void SideFeatures(const State& s, int phase, std::array<int, kTermCount>& f) {
    const EvalTables<G>& t = kEvalTables<G>;
    constexpr auto side = static_cast<std::size_t>(Side);
    constexpr int lines = G::kLines;
    const Bits men = s.men[side];
    const Bits kings = s.kings[side];
    const Bits own = men | kings;
    const Bits enemy = s.men[1 - side] | s.kings[1 - side];
    const Bits empty = G::kTables.board & ~(own | enemy);
    const int ending = kFeatureScale - phase;

    const int menCount = CountBits(men);
    const int kingCount = CountBits(kings);
    f[kManValue] = menCount * kFeatureScale;
    f[kKingOpening] = kingCount * phase;
    f[kKingEnding] = kingCount * ending;
    int rows = 0;
    int runaway = 0;
    for (Bits rest = men; rest != 0; rest &= rest - 1) {
        const auto b = static_cast<std::size_t>(bits::Lowest(rest));
        const int advance = t.advance[side][b];
        rows += advance;
        if ((t.ahead[side][b] & enemy) == 0) {
            const int toGo = lines - 1 - advance;
            runaway += toGo < 6 ? (6 - toGo) * (6 - toGo) * 16 : 0;
        }
    }
    f[kAdvance] = rows * phase;
    f[kAdvanceEnding] = rows * ending;
    f[kCentre] = CountBits(men & t.centre) * kFeatureScale;
    f[kBalance] = -std::abs(CountBits(men & t.left) - CountBits(men & ~t.left)) * kFeatureScale;
    Bits held = 0;
    Bits moves = 0;
    if constexpr (Side == 0) {
        held = men & G::template Shift<0>(own) & G::template Shift<1>(own);
        moves = CountBits(G::template Shift<0>(men) & empty, G::template Shift<1>(men) & empty);
    } else {
        held = men & G::template Shift<2>(own) & G::template Shift<3>(own);
        moves = CountBits(G::template Shift<2>(men) & empty, G::template Shift<3>(men) & empty);
    }
    f[kOutpost] = CountBits(held & t.otherHalf[side]) * kFeatureScale;
    f[kBackRank] = CountBits(men & t.firstRow[side]) * phase;
    f[kRunaway] = runaway;
    f[kBreakthrough] = CountBits(men & t.lastRows[side]) * kFeatureScale;
    f[kMobility] = static_cast<int>(moves) * kFeatureScale;
    // Pieces an enemy man could jump: the man next to it, the square beyond empty.
    const Bits enemyMen = s.men[1 - side];
    Bits hanging = 0;
    bits::ForEachDirection([&]<int D>() {
        constexpr int back = (D + 2) % 4;
        hanging |= own & G::template Shift<D>(enemyMen) & G::template Shift<back>(empty);
    });
    f[kHanging] = -CountBits(hanging) * kFeatureScale;
}

template <class G> int Phase(const State& s) {
    const int men = CountBits(s.men[0] | s.men[1]);
    return men >= kStartMen<G> ? kFeatureScale : men * kFeatureScale / kStartMen<G>;
}

} // namespace

template <class G> void Features(const State& s, std::array<std::array<int, kTermCount>, 2>& features) {
    const int phase = Phase<G>(s);
    SideFeatures<G, 0>(s, phase, features[0]);
    SideFeatures<G, 1>(s, phase, features[1]);
}

template <class G> int Evaluate(const State& s, const Weights& w) {
    std::array<std::array<int, kTermCount>, 2> f;
    Features<G>(s, f);
    long score = 0;
    for (std::size_t t = 0; t < kTermCount; ++t) {
        score += static_cast<long>(w[t]) * (f[0][t] - f[1][t]);
    }
    int result = static_cast<int>(score / kFeatureScale);
    // A few kings against a king are seldom won: the lone king runs to a long diagonal.
    const int pieces0 = s.Pieces(0);
    const int pieces1 = s.Pieces(1);
    const int stronger = result >= 0 ? 0 : 1;
    const int strongPieces = stronger == 0 ? pieces0 : pieces1;
    const Bits weakKings = s.kings[static_cast<std::size_t>(1 - stronger)];
    if (weakKings != 0 && strongPieces <= (G::kLines == 10 ? 3 : 2)) {
        result /= 8;
    }
    return s.side == 0 ? result : -result;
}

template int Evaluate<bits::Board10>(const State&, const Weights&);
template int Evaluate<bits::Board8>(const State&, const Weights&);
template void Features<bits::Board10>(const State&, std::array<std::array<int, kTermCount>, 2>&);
template void Features<bits::Board8>(const State&, std::array<std::array<int, kTermCount>, 2>&);

} // namespace tavlero::engine
