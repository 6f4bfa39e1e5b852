// The evaluation's patterns and its symmetry, and the tuning program's files.
#include "engine/evaluation.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"
#include "tools/engine_tune/position_file.h"
#include "tools/engine_tune/weights_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace tavlero::engine {
namespace {

// The positions of a random game from the start, every one with the side to move.
std::vector<std::pair<Snapshot, int>> RandomGame(const Dimension& dim, std::uint64_t seed) {
    // A seed repeats its game only with the same standard library, since others may draw
    // differently from the distributions. No test should count on a particular game.
    std::mt19937_64 random(seed);
    CDraughtsRules rules(dim);
    Snapshot board;
    dim.SetInitialPosition(board);
    std::vector<std::pair<Snapshot, int>> out;
    // The cap ends games that random play would drag on.
    for (int ply = 0; ply < 150; ++ply) {
        const int side = ply % 2;
        rules.GenerateMoves(board, side);
        if (!rules.HasMoves()) {
            break;
        }
        // Stored before the move is played and after the check for moves, so each stored position
        // has at least one move and the final blocked one is left out.
        out.emplace_back(board, side);
        // The upper bound is a size less one, which would wrap round to a huge number for an empty
        // list; the HasMoves check above has to come first.
        const std::size_t k = std::uniform_int_distribution<std::size_t>(0, rules.EntryCount() - 1)(random);
        const auto targets = rules.Targets(k);
        const int to = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random)];
        PlayOnBoard(board, rules.Route(k)[0], to, rules.Captures(k), dim);
    }
    return out;
}

// Weights with no sense in them: an asymmetry that the learnt weights might hide, by small or
// equal values, shows under these.
template <class G> Weights RandomWeights(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> any(-2000, 2000);
    Weights w(kWeightCount<G>);
    for (auto& v : w) {
        v = static_cast<std::int16_t>(any(random));
    }
    return w;
}

// The position with the colours changed: each side's pieces on the squares the other's stood on
// with the board turned half round, and the other side to move.
template <class G> State ColourTwin(const State& s) {
    State t;
    // On the 10x10 board a man of side 0 on square 31 becomes a man of side 1 on square 20, since
    // 51 - 31 = 20.
    t.men = {Rotate<G>(s.men[1]), Rotate<G>(s.men[0])};
    t.kings = {Rotate<G>(s.kings[1]), Rotate<G>(s.kings[0])};
    t.side = 1 - s.side;
    return t;
}

template <class G> void TwinsScoreAlikeOn(const Dimension& dim) {
    const Weights random = RandomWeights<G>(3);
    int checked = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        for (const auto& [board, side] : RandomGame(dim, seed)) {
            const State s = StateOf<G>(board, side);
            const State twin = ColourTwin<G>(s);
            // The twin is the same position when read from a board with the colours changed.
            Snapshot swapped;
            for (int n = 1; n <= G::kSquares; ++n) {
                const std::uint8_t piece = board[n];
                // The 0x10 bit tells the sides apart, so flipping it changes the colour and leaves
                // the kind of piece. An empty square must stay 0, as the flip would make it 0x10.
                swapped[G::kSquares + 1 - n] = piece == 0 ? 0 : static_cast<std::uint8_t>(piece ^ 0x10);
            }
            const State read = StateOf<G>(swapped, 1 - side);
            // The twin is reached in two ways, by turning the bit sets and by renumbering the
            // squares, so an error in the turning shows here and not as a puzzling score.
            ASSERT_EQ(read.men, twin.men);
            ASSERT_EQ(read.kings, twin.kings);
            for (const Weights* w : {&DefaultWeights<G>(), &random}) {
                // Scores are given for the side to move, and that side changes with the colours,
                // so the two are equal without a change of sign.
                ASSERT_EQ(Evaluate<G>(s, *w), Evaluate<G>(twin, *w)) << "seed " << seed;
            }
            ++checked;
        }
    }
    // Without this, games that broke off early would let the test pass on next to nothing.
    EXPECT_GT(checked, 500);
}

TEST(Evaluation, APositionAndItsColourTwinScoreAlikeForTheSideToMove) {
    TwinsScoreAlikeOn<bits::Board10>(Dimension10x10());
    TwinsScoreAlikeOn<bits::Board8>(Dimension8x8());
}

// The tempo and free-path terms against a count man by man from the board's coordinates: a man is
// free when no enemy piece stands in the triangle of squares ahead of it.
template <class G> void TermsAgreeWithACountPerManOn(const Dimension& dim) {
    constexpr int k = G::kLines / 2;
    const auto row = [](int n) { return (n - 1) / k; };
    // Dark squares lie on odd columns in even rows and on even columns in odd rows. On the 10x10
    // board square 1 is row 0, column 1, and square 7 is row 1, column 2.
    const auto column = [&](int n) { return 2 * ((n - 1) % k) + (row(n) % 2 == 0 ? 1 : 0); };
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        for (const auto& [board, side] : RandomGame(dim, seed)) {
            const State s = StateOf<G>(board, side);
            EvalTerms<G> e;
            Describe<G>(s, e);
            std::array<int, 3> expected{}; // tempo, free, free rows
            for (int n = 1; n <= G::kSquares; ++n) {
                if (!IsMan(board[n])) {
                    continue;
                }
                const int who = SideNibble(board[n]) != 0 ? 1 : 0;
                const int sign = who == 0 ? 1 : -1;
                // Rows gained from the side's own back row. Side 0 moves towards row 0, so on the
                // 10x10 board its man on 31, in row 6, has gained 9 - 6 = 3.
                const int forward = who == 0 ? G::kLines - 1 - row(n) : row(n);
                bool free = true;
                for (int m = 1; m <= G::kSquares; ++m) {
                    const int ahead = who == 0 ? row(n) - row(m) : row(m) - row(n);
                    const bool enemy = board[m] != 0 && (SideNibble(board[m]) != 0 ? 1 : 0) != who;
                    // The triangle widens by one column to each side per row. On the 10x10 board a
                    // side 0 man on 33 is stopped by an enemy on 22, two rows ahead and two
                    // columns off, but not by one on 21, four columns off. Enemy kings stop it
                    // too, while its own pieces do not.
                    free = free && !(enemy && ahead > 0 && std::abs(column(m) - column(n)) <= ahead);
                }
                // All three sums are side 0's count less side 1's, whichever side is to move.
                expected[0] += sign * forward;
                expected[1] += free ? sign : 0;
                expected[2] += free ? sign * forward : 0;
            }
            ASSERT_EQ(e.terms[kTempo], expected[0]) << "seed " << seed;
            ASSERT_EQ(e.terms[kFree], expected[1]) << "seed " << seed;
            ASSERT_EQ(e.terms[kFreeAdvance], expected[2]) << "seed " << seed;
        }
    }
}

TEST(Evaluation, TempoAndFreePathsAgreeWithACountManByMan) {
    TermsAgreeWithACountPerManOn<bits::Board10>(Dimension10x10());
    TermsAgreeWithACountPerManOn<bits::Board8>(Dimension8x8());
}

// The dark squares of a block in its digit order, from the board's coordinates.
template <class G> std::vector<int> BlockSquares(int block) {
    constexpr int k = G::kLines / 2;
    // Blocks are four squares wide and start two columns apart, so neighbours overlap and k - 1 of
    // them fit across the board.
    const int bx = block % (k - 1);
    const int by = block / (k - 1);
    std::vector<int> squares;
    for (int y = 2 * by; y < 2 * by + 4; ++y) {
        for (int x = 2 * bx; x < 2 * bx + 4; ++x) {
            if ((x + y) % 2 == 1) {
                // Block 5 of the 10x10 board starts at row 2, column 2 and gives 12, 13, 17, 18,
                // 22, 23, 27, 28. The order matters, because the caller reads one digit of the
                // index per square.
                squares.push_back(y * k + x / 2 + 1);
            }
        }
    }
    return squares;
}

// Random men all over the board: each block's index names exactly the men on its own eight squares,
// and every index comes back from the men it names.
template <class G> void PatternIndexesRoundTrip() {
    std::mt19937_64 random(11);
    for (int block = 0; block < kBlocks<G>; ++block) {
        const std::vector<int> squares = BlockSquares<G>(block);
        ASSERT_EQ(squares.size(), static_cast<std::size_t>(kPatternSquares));
        for (int trial = 0; trial < 200; ++trial) {
            Bits own = 0;
            Bits enemy = 0;
            for (int n = 1; n <= G::kSquares; ++n) {
                // A square is empty, own or enemy, never both, because one digit can name only one
                // of them.
                const auto roll = random() % 3;
                if (roll == 1) {
                    own |= bits::BitAt(G::Bit(n));
                } else if (roll == 2) {
                    enemy |= bits::BitAt(G::Bit(n));
                }
            }
            int index = PatternIndex<G>(own, enemy, block);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, kPatternContents);
            Bits ownBack = 0;
            Bits enemyBack = 0;
            for (const int n : squares) {
                // The first square is the lowest base-3 digit: 0 empty, 1 own, 2 enemy. An index
                // of 7 is 1 + 2 * 3, so an own man on the first square, an enemy on the second and
                // nothing elsewhere.
                const int digit = index % 3;
                index /= 3;
                if (digit == 1) {
                    ownBack |= bits::BitAt(G::Bit(n));
                } else if (digit == 2) {
                    enemyBack |= bits::BitAt(G::Bit(n));
                }
            }
            Bits inside = 0;
            for (const int n : squares) {
                inside |= bits::BitAt(G::Bit(n));
            }
            EXPECT_EQ(ownBack, own & inside);
            EXPECT_EQ(enemyBack, enemy & inside);
            // The men outside the block are gone from these sets, so an equal index shows that
            // they had no part in it.
            EXPECT_EQ(PatternIndex<G>(ownBack, enemyBack, block), PatternIndex<G>(own, enemy, block));
        }
    }
}

TEST(Evaluation, APatternIndexNamesTheMenOfItsBlockAndNoOthers) {
    PatternIndexesRoundTrip<bits::Board10>();
    PatternIndexesRoundTrip<bits::Board8>();
}

template <class G> void RotateTurnsSquares() {
    for (int n = 1; n <= G::kSquares; ++n) {
        // On the 10x10 board 1 goes to 50 and 25 to 26. With one bit at a time, a failure names
        // the square that went astray.
        EXPECT_EQ(Rotate<G>(bits::BitAt(G::Bit(n))), bits::BitAt(G::Bit(G::kSquares + 1 - n))) << n;
    }
}

TEST(Evaluation, TurningTheBoardMapsSquareNToTheLastButN) {
    RotateTurnsSquares<bits::Board10>();
    RotateTurnsSquares<bits::Board8>();
}

// The learnt weights know the first thing: a man more is better, a king more better still.
template <class G> void MaterialCountsOn(const Dimension& dim) {
    Snapshot board;
    dim.SetInitialPosition(board);
    const State start = StateOf<G>(board, 0);
    const Weights& w = DefaultWeights<G>();
    for (const int side : {0, 1}) {
        State s = start;
        s.side = side;
        // A set ANDed with its own negative leaves just its lowest bit, here one man of side 1.
        const Bits firstOfOther = s.men[1] & (0 - s.men[1]);
        s.men[1] ^= firstOfOther; // side 1 a man short
        const int upAMan = Evaluate<G>(s, w);
        // The score is for the side to move, so it is negated when side 1, the side a man short,
        // is to move.
        EXPECT_GT(side == 0 ? upAMan : -upAMan, 50);
        // A man crowned on the back rank of the board (where none stand now) is worth more than a man.
        State crowned = s;
        const Bits man = s.men[0] & (0 - s.men[0]);
        crowned.men[0] ^= man;
        // The king takes the square just emptied of side 1's man, so no two pieces share it. Side
        // 0 gave up a man for it, so the piece counts match and only the rank differs.
        crowned.kings[0] |= firstOfOther;
        const int withKing = Evaluate<G>(crowned, w);
        EXPECT_GT(side == 0 ? withKing : -withKing, side == 0 ? upAMan : -upAMan);
    }
}

TEST(Evaluation, TheLearntWeightsValueMenAndKings) {
    MaterialCountsOn<bits::Board10>(Dimension10x10());
    MaterialCountsOn<bits::Board8>(Dimension8x8());
}

TEST(EngineTuneFiles, PositionRecordsComeBackAsWrittenAndPerBoard) {
    const std::string path = testing::TempDir() + "engine_tune_positions.bin";
    // Records are appended, so a file left by an earlier run would add its own to the count.
    std::remove(path.c_str());
    std::vector<engine_tune::PositionRecord> records(3);
    records[0] = {{0x1ULL, 0x8000000000000ULL}, {0x10ULL, 0}, 1, -1, 10, 0, 7};
    records[1] = {{0xFFFFFFFFFFFFULL, 0x2ULL}, {0, 0x400ULL}, 0, 1, 8, 0, 0xFFFFFFFFU};
    records[2] = {{0x3ULL, 0x30ULL}, {0, 0}, 0, 0, 10, 0, 8};
    ASSERT_TRUE(engine_tune::AppendRecords(path, {records[0], records[1]}));
    // A second call must leave the first two records in place.
    ASSERT_TRUE(engine_tune::AppendRecords(path, {records[2]}));
    {
        std::ofstream tail(path, std::ios::app | std::ios::binary);
        tail << "short"; // a record cut off is not read
    }
    for (const int lines : {10, 8}) {
        std::vector<engine_tune::PositionRecord> back;
        ASSERT_TRUE(engine_tune::ReadRecords(path, lines, back));
        std::vector<engine_tune::PositionRecord> expected;
        for (const auto& r : records) {
            // A reader for 10 lines gets the first and third records, one for 8 lines the second,
            // in the order written.
            if (r.lines == lines) {
                expected.push_back(r);
            }
        }
        ASSERT_EQ(back.size(), expected.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].men[0], expected[i].men[0]);
            EXPECT_EQ(back[i].men[1], expected[i].men[1]);
            EXPECT_EQ(back[i].kings[0], expected[i].kings[0]);
            EXPECT_EQ(back[i].kings[1], expected[i].kings[1]);
            EXPECT_EQ(back[i].side, expected[i].side);
            EXPECT_EQ(back[i].result, expected[i].result);
            EXPECT_EQ(back[i].game, expected[i].game);
        }
    }
    std::vector<engine_tune::PositionRecord> none;
    // A missing file is a failure, unlike the cut-off tail above, which is passed over.
    EXPECT_FALSE(engine_tune::ReadRecords(path + ".missing", 10, none));
    std::remove(path.c_str());
}

TEST(EngineTuneFiles, WeightsFilesComeBackAsWrittenAndRefuseOtherText) {
    const std::string path = testing::TempDir() + "engine_tune_weights.inc";
    std::vector<int> weights;
    for (int i = 0; i < 45; ++i) {
        // Even places climb from -32768, the lowest 16-bit value, to 11232, with small positive
        // numbers between them, so both signs and one limit are covered.
        weights.push_back(i % 2 == 0 ? -32768 + i * 1000 : i);
    }
    // Both lines of the comment must be marked as such in the file, or the second would be read as
    // weights.
    ASSERT_TRUE(engine_tune::WriteWeightsFile(path, "two lines\nof comment", weights));
    std::vector<int> back;
    ASSERT_TRUE(engine_tune::ReadWeightsFile(path, back));
    EXPECT_EQ(back, weights);
    // In turn: a word, a number above the 16-bit limit of 32767, a fraction, and a single slash
    // that starts no comment.
    for (const char* bad : {"1,2,x\n", "1,40000\n", "1,2.5\n", "/ 1,2\n"}) {
        // The unnamed stream replaces the old content and is closed at the end of this statement,
        // so the text is on file before it is read.
        std::ofstream(path) << "// comment\n" << bad;
        EXPECT_FALSE(engine_tune::ReadWeightsFile(path, back)) << bad;
    }
    std::remove(path.c_str());
}

} // namespace
} // namespace tavlero::engine
