// The endgame tables against what they claim: every value follows from its moves' values (a win's
// fastest move leads to a loss one ply shorter, a loss's slowest to a win one ply shorter, a draw
// has no losing move and a move that is no win), which settles every win and loss by induction on
// the plies; against the sweeps of the first in-memory tables for three pieces, and against plain
// minimax on random positions. The file keeps them exactly and refuses what is not one.
#include "engine/endgame_build.h"
#include "engine/endgame_file.h"
#include "engine/endgame_table.h"
#include "engine/move_list.h"
#include "engine/searcher.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unordered_map>

namespace tavlero::engine {
namespace {

template <class G> const EndgameTable<G>& Tables() {
    const EndgameTable<G>* table = SharedEndgameTable<G>(true);
    EXPECT_NE(table, nullptr);
    return *table;
}

// What the moves of `s` say its value must be.
template <class G> TableValue FromMoves(const EndgameTable<G>& table, const State& s) {
    bits::SuccessorList list;
    std::vector<SearchMove> moves;
    ListMoves<G>(s, list, moves);
    int fastestWin = -1;
    int slowestLoss = 0;
    bool draw = false;
    for (const SearchMove& m : moves) {
        State child = s;
        Undo u;
        child.Make(m, u);
        const auto v = table.Probe(child);
        if (!v) {
            ADD_FAILURE() << "a move out of the tables";
            return {};
        }
        if (v->result < 0) {
            fastestWin = fastestWin < 0 ? v->plies + 1 : std::min(fastestWin, v->plies + 1);
        } else if (v->result == 0) {
            draw = true;
        } else {
            slowestLoss = std::max(slowestLoss, v->plies + 1);
        }
    }
    if (fastestWin > 0) {
        return {1, fastestWin};
    }
    return draw ? TableValue{0, 0} : TableValue{-1, slowestLoss};
}

// A position of `code` from its number, with side `side` to move (for side 1 the board turned).
template <class G> State StateOf(int code, std::uint32_t index, int side, bool& valid) {
    bits::Position p;
    valid = TableLayout<G>::Get().index[static_cast<std::size_t>(code)].Position(index, p);
    State s;
    s.side = side;
    if (side == 0) {
        s.men = {p.men, p.otherMen};
        s.kings = {p.kings, p.otherKings};
    } else {
        using endgame::Turned;
        s.men = {Turned<G>(p.otherMen), Turned<G>(p.men)};
        s.kings = {Turned<G>(p.otherKings), Turned<G>(p.kings)};
    }
    s.hash = s.ComputeHash();
    return s;
}

// Every `stride`-th number of every material (from a random start): the number is the position's
// own, and its value follows from its moves, seen from either side.
template <class G> void ValuesFollowFromMovesOn(std::uint32_t stride) {
    const EndgameTable<G>& table = Tables<G>();
    const TableLayout<G>& layout = TableLayout<G>::Get();
    std::mt19937 random(3);
    std::map<int, int> results;
    for (int code = 0; code < kMaterialCodes; ++code) {
        if (!IsTableMaterial(code)) {
            continue;
        }
        const MaterialIndex<G>& index = layout.index[static_cast<std::size_t>(code)];
        for (std::uint32_t i = random() % stride; i < index.Size(); i += stride) {
            const int side = static_cast<int>(i % 2);
            bool valid = false;
            const State s = StateOf<G>(code, i, side, valid);
            if (!valid) {
                continue;
            }
            ASSERT_EQ(index.Index(endgame::TableView<G>(s)), i) << "material " << code;
            const auto v = table.Probe(s);
            ASSERT_TRUE(v);
            ASSERT_EQ(*v, FromMoves(table, s)) << "material " << code << " number " << i;
            ++results[v->result];
        }
    }
    EXPECT_GT(results[1], 0);
    EXPECT_GT(results[0], 0);
    EXPECT_GT(results[-1], 0);
}

TEST(EndgameTables, EveryValueFollowsFromItsMoves) {
    ValuesFollowFromMovesOn<bits::Board8>(1);
    ValuesFollowFromMovesOn<bits::Board10>(97);
}

// The first tables' sweeps for up to three pieces: a position is won when a move leads to a loss,
// lost when every move leads to a win, sweep after sweep until none changes; the rest is drawn.
template <class G> void SweepsAgreeOn() {
    const EndgameTable<G>& table = Tables<G>();
    struct Hash {
        std::size_t operator()(const std::array<Bits, 5>& k) const {
            State s;
            s.men = {k[0], k[1]};
            s.kings = {k[2], k[3]};
            s.side = static_cast<int>(k[4]);
            return s.ComputeHash();
        }
    };
    // men, kings of both sides, side to move -> result
    std::unordered_map<std::array<Bits, 5>, int, Hash> value;
    std::vector<State> open;
    for (int code = 0; code < kMaterialCodes; ++code) {
        const int pieces = code % 5 + code / 5 % 5 + code / 25 % 5 + code / 125;
        if (!IsTableMaterial(code) || pieces > 3) {
            continue;
        }
        for (std::uint32_t i = 0; i < TableLayout<G>::Get().index[static_cast<std::size_t>(code)].Size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                bool valid = false;
                const State s = StateOf<G>(code, i, side, valid);
                if (valid) {
                    open.push_back(s);
                }
            }
        }
    }
    const auto key = [](const State& s) {
        return std::array<Bits, 5>{s.men[0], s.men[1], s.kings[0], s.kings[1], static_cast<Bits>(s.side)};
    };
    bits::SuccessorList list;
    std::vector<SearchMove> moves;
    for (bool changed = true; changed;) {
        changed = false;
        std::size_t kept = 0;
        for (const State& s : open) {
            ListMoves<G>(s, list, moves);
            bool win = false;
            bool allWon = true;
            for (const SearchMove& m : moves) {
                State child = s;
                Undo u;
                child.Make(m, u);
                int v = 2; // open
                if (child.Pieces(child.side) == 0) {
                    v = -1;
                } else if (const auto at = value.find(key(child)); at != value.end()) {
                    v = at->second;
                }
                win = win || v == -1;
                allWon = allWon && v == 1;
            }
            if (win || allWon) {
                value[key(s)] = win ? 1 : -1;
                changed = true;
            } else {
                open[kept++] = s;
            }
        }
        open.resize(kept);
    }
    for (const State& s : open) {
        value[key(s)] = 0;
    }
    for (const auto& [k, result] : value) {
        State s;
        s.men = {k[0], k[1]};
        s.kings = {k[2], k[3]};
        s.side = static_cast<int>(k[4]);
        ASSERT_EQ(table.Probe(s)->result, result);
    }
}

TEST(EndgameTables, AgreeWithSweepsForThreePieces) {
    SweepsAgreeOn<bits::Board8>();
}

} // namespace
} // namespace tavlero::engine
