// The endgame tables against what they claim: every value follows from its moves' values (a win's
// fastest move leads to a loss one ply shorter, a loss's slowest to a win one ply shorter, a draw
// has no losing move and a move that is no win), which settles every win and loss by induction on
// the plies; against the sweeps of the first in-memory tables for three pieces, and against plain
// minimax on random positions. The engine plays won endings out in the tables' plies. The file keeps
// them exactly and refuses what is not one.
#include "engine/endgame_build.h"
#include "engine/endgame_file.h"
#include "engine/endgame_table.h"
#include "engine/move_list.h"
#include "engine/searcher.h"
#include "rules/fen.h"
#include "rules/move_applier.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unordered_map>

namespace tavlero::engine {

void PrintTo(const TableValue& v, std::ostream* out) {
    *out << (v.result > 0 ? "win in " : v.result < 0 ? "loss in " : "draw ") << v.plies;
}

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
template <class G> State NumberedState(int code, std::uint32_t index, int side, bool& valid) {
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
            const State s = NumberedState<G>(code, i, side, valid);
            if (!valid) {
                continue;
            }
            ASSERT_EQ(side == 0 ? index.template Index<false>(s.View()) : index.template Index<true>(s.View()), i)
                << "material " << code;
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
                const State s = NumberedState<G>(code, i, side, valid);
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

// Full-width alpha-beta to `depth` plies and no further, on the rules alone: kWinScore - p for a win
// in p plies, the negative for a loss, 0 for what the depth does not settle.
template <class G> int Minimax(State& s, int depth, int ply, int alpha, int beta) {
    bits::SuccessorList list;
    std::vector<SearchMove> moves;
    ListMoves<G>(s, list, moves);
    if (moves.empty()) {
        return -kWinScore + ply;
    }
    if (depth == 0) {
        return 0;
    }
    for (const SearchMove& m : moves) {
        Undo u;
        s.Make(m, u);
        alpha = std::max(alpha, -Minimax<G>(s, depth - 1, ply + 1, -beta, -alpha));
        s.Unmake(m, u);
        if (alpha >= beta) {
            break;
        }
    }
    return alpha;
}

// Random positions of two to four pieces, men and kings, either side to move: minimax settles
// exactly those the tables give as won or lost within its depth, with the same number of plies.
template <class G> void MinimaxAgreesOn(int positions, int depth) {
    const EndgameTable<G>& table = Tables<G>();
    std::mt19937_64 random(5);
    int settled = 0;
    for (int n = 0; n < positions; ++n) {
        State s = RandomTablePosition<G>(random);
        const auto value = table.Probe(s);
        ASSERT_TRUE(value);
        const int score = Minimax<G>(s, depth, 0, -kInfinity, kInfinity);
        const int expected = value->result == 0 || value->plies > depth ? 0 : value->result * (kWinScore - value->plies);
        ASSERT_EQ(score, expected) << "position " << n << " of " << s.Pieces(0) + s.Pieces(1) << " pieces";
        settled += score != 0 ? 1 : 0;
    }
    EXPECT_GT(settled, positions / 10) << "too few positions settled within the depth to show anything";
}

TEST(EndgameTables, AgreeWithMinimax) {
    MinimaxAgreesOn<bits::Board8>(300, 7);
    MinimaxAgreesOn<bits::Board10>(100, 5);
}

// Positions no table holds have no value, and a side to move without pieces has lost.
TEST(EndgameTables, AnswerOnlyWhatTheyHold) {
    using G = bits::Board10;
    const EndgameTable<G>& table = Tables<G>();
    State s;
    s.kings = {G::BitOfSquare(1), G::BitOfSquare(50)};
    EXPECT_EQ(table.Probe(s), (TableValue{0, 0}));
    s.men[0] = G::BitOfSquare(30) | G::BitOfSquare(31) | G::BitOfSquare(32);
    EXPECT_FALSE(table.Probe(s)) << "five pieces";
    s.men[0] = G::BitOfSquare(3); // on side 0's crowning row
    EXPECT_FALSE(table.Probe(s));
    s.men[0] = 0;
    s.men[1] = G::BitOfSquare(48); // on side 1's
    EXPECT_FALSE(table.Probe(s));
    s.men[1] = 0;
    s.kings[1] = 0;
    EXPECT_FALSE(table.Probe(s)) << "the side not to move has nothing";
    s.side = 1;
    EXPECT_EQ(table.Probe(s), (TableValue{-1, 0}));
}

// Won endings of up to four pieces the engine plays out against itself on a small node budget: the
// winner takes the fastest way, the loser the slowest, so the game lasts exactly the table's plies.
TEST(EndgameTables, TheEnginePlaysAWonEndingStraightToItsEnd) {
    using G = bits::Board10;
    const EndgameTable<G>& table = Tables<G>();
    for (const char* fen : {"W:WK1,K7,K18:BK35", "W:WK12,K40,50:BK11", "W:W6,K7:B26,K45", "W:WK7,K49:BK1,6"}) {
        std::string error;
        auto position = ParseFen(fen, Dimension10x10(), &error);
        ASSERT_TRUE(position) << fen << ": " << error;
        const auto value = table.Probe(StateOf<G>(position->board, position->sideToMove));
        ASSERT_TRUE(value && value->result == 1) << fen;
        Engine engine(Dimension10x10(), 1);
        int plies = 0;
        for (int side = position->sideToMove; plies <= value->plies; ++plies, side ^= 1) {
            const SearchResult r = engine.Think(position->board, side, Limits{0, 2000, 0});
            if (!r.hasMove) {
                EXPECT_NE(side, position->sideToMove) << fen << ": the winner is stuck";
                break;
            }
            PlayOnBoard(position->board, r.best.from, r.best.to, r.best.captured, Dimension10x10());
        }
        EXPECT_EQ(plies, value->plies) << fen;
    }
}

// Works out the 8x8 tables in memory, the same as those the program found (a file or its own).
TEST(EndgameTables, InMemoryTheSameAsShared) {
    EXPECT_EQ(EndgameTable<bits::Board8>().Values(), Tables<bits::Board8>().Values());
}

class TableFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("tavlero-tables-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path Path() const { return m_folder / TableFileName<bits::Board8>(); }
    // The file with `length` bytes from `at` on replaced by `bytes` (or cut there when empty).
    void Change(std::size_t at, const std::string& bytes) const {
        if (bytes.empty()) {
            std::filesystem::resize_file(Path(), at);
            return;
        }
        std::fstream f(Path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
};

TEST_F(TableFile, KeepsTheValuesExactly) {
    const std::vector<std::uint8_t>& values = Tables<bits::Board8>().Values();
    ASSERT_TRUE(WriteTableFile<bits::Board8>(Path(), values));
    const auto read = ReadTableFile<bits::Board8>(Path());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values);
    EXPECT_FALSE(std::filesystem::exists(Path().string() + ".part"));
}

// A damaged or foreign file is refused whole, each with its reason.
TEST_F(TableFile, RefusesWhatIsNotItsBoardsSoundTables) {
    const std::vector<std::uint8_t>& values = Tables<bits::Board8>().Values();
    EXPECT_EQ(ReadTableFile<bits::Board8>(Path()).error(), TableFileError::kMissing);
    const struct {
        std::size_t at;
        std::string bytes;
        TableFileError error;
    } cases[] = {
        {0, "PNG", TableFileError::kNotTables},
        {3, "", TableFileError::kNotTables},           // cut inside the header
        {8, std::string("\x02", 1), TableFileError::kOtherFormat}, // version
        {12, std::string("\x33", 1), TableFileError::kOtherFormat}, // squares
        {16, std::string("\x05", 1), TableFileError::kOtherFormat}, // pieces
        {24, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8), TableFileError::kOtherFormat}, // a huge count
        {40 + values.size() / 2, "", TableFileError::kWrongLength},
        {40 + values.size() / 2, std::string("\xEE", 1), TableFileError::kDamaged},
        {40 + values.size(), "more", TableFileError::kWrongLength},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteTableFile<bits::Board8>(Path(), values));
        Change(c.at, c.bytes);
        const auto read = ReadTableFile<bits::Board8>(Path());
        ASSERT_FALSE(read) << "at " << c.at;
        EXPECT_EQ(read.error(), c.error) << "at " << c.at << ": " << DescribeTableFileError(read.error());
    }
    // The other board's reader.
    ASSERT_TRUE(WriteTableFile<bits::Board8>(Path(), values));
    std::filesystem::rename(Path(), m_folder / TableFileName<bits::Board10>());
    EXPECT_EQ(ReadTableFile<bits::Board10>(m_folder / TableFileName<bits::Board10>()).error(),
              TableFileError::kOtherFormat);
}

// The folder TAVLERO_ENGINE_TABLES names is the one place looked in: a sound file there is taken, a
// damaged one refused with a line saying why, and the tables are then worked out in memory.
TEST_F(TableFile, TheEngineTakesASoundFileAndOtherwiseWorksTheTablesOut) {
    const std::vector<std::uint8_t>& values = Tables<bits::Board8>().Values();
    ASSERT_TRUE(WriteTableFile<bits::Board8>(Path(), values));
    Change(40, std::string("\xEE", 1)); // no value is that high
    ::setenv("TAVLERO_ENGINE_TABLES", m_folder.c_str(), 1);
    EXPECT_EQ(TableFolders(), std::vector<std::filesystem::path>{m_folder});
    ::testing::internal::CaptureStderr();
    const auto built = LoadOrBuildEndgameTable<bits::Board8>();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(Path().string() + " refused: the values do not match their checksum"), std::string::npos) << log;
    EXPECT_NE(log.find("working the tables out in memory"), std::string::npos) << log;
    EXPECT_EQ(built->Values(), values);

    // A sound file whose values differ from the program's own shows that it was read.
    std::vector<std::uint8_t> marked = values;
    marked[0] ^= 1;
    ASSERT_TRUE(WriteTableFile<bits::Board8>(Path(), marked));
    EXPECT_EQ(LoadOrBuildEndgameTable<bits::Board8>()->Values(), marked);

    // No file to look for, and told to stop: nothing is worked out.
    ::setenv("TAVLERO_ENGINE_TABLES", "", 1);
    EXPECT_TRUE(TableFolders().empty());
    const std::atomic<bool> stop{true};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadOrBuildEndgameTable<bits::Board10>(&stop), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no sound endgame tables file endgame-10x10.tbl"),
              std::string::npos);
    ::unsetenv("TAVLERO_ENGINE_TABLES");
    const std::vector<std::filesystem::path> folders = TableFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_TRUE(std::filesystem::exists(folders.front() / "tavlero_engine_tests")) << folders.front();
}

} // namespace
} // namespace tavlero::engine
