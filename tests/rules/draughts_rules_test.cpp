/*
 * Checks move generation, move counting, successor boards and perft totals against hand-written
 * answers, fixed figures and ReferenceRules. A MoveEntry groups moves with one start, one route
 * and one list of captures, and its targets are the squares where they may end. Two entries can
 * describe the same move by different routes, which is why the tests keep listed and distinct
 * counts apart. A CDraughtsRules object holds the result of its latest GenerateMoves call, so the
 * queries come after it and describe that position until the next call. The random tests also
 * count the rare situations they met, so that a run without them fails.
 */
#include "position_helpers.h"
#include "rules/draughts_rules.h"
#include "rules/fen.h"
#include "rules/move_applier.h"
#include "rules/perft.h"
#include "rules/reference_rules.h"
#include "rules/successors.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tavlero {
namespace {

using test::Position;

// Plays one of the generated moves, chosen at random, on the board.
void PlayRandomListedMove(const CDraughtsRules& rules, Snapshot& board, std::mt19937& rng) {
    // Needs at least one entry: with none, EntryCount() - 1 wraps round to the largest
    // std::size_t. Both callers leave their loop on !HasMoves() first. The entry is drawn before
    // the target, so a king's entry with many targets is as likely as a man's with one.
    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, rules.EntryCount() - 1)(rng);
    const auto targets = rules.Targets(k);
    const int to = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)];
    // Changes the board in place while rules still holds the entries of the old position, so the
    // caller has to generate again before the next move.
    PlayOnBoard(board, rules.Route(k)[0], to, rules.Captures(k), rules.GetDimension());
}
using Squares = std::vector<int>;
using Entry = MoveEntry;

// Copies the entries into plain vectors that outlive the next GenerateMoves and can be compared
// with ==. Begin and end come from two separate calls, so Route, Captures and Targets must hand
// out views of the same storage, not fresh containers.
std::vector<Entry> Entries(const CDraughtsRules& rules) {
    std::vector<Entry> out;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        out.push_back({Squares(rules.Route(k).begin(), rules.Route(k).end()),
                       Squares(rules.Captures(k).begin(), rules.Captures(k).end()),
                       Squares(rules.Targets(k).begin(), rules.Targets(k).end())});
    }
    return out;
}

} // namespace

// GoogleTest finds this printer by argument-dependent lookup, which does not look into an unnamed
// namespace nested in the type's own. That is why the unnamed namespace is closed before it and
// opened again after it.
void PrintTo(const MoveEntry& e, std::ostream* os) {
    *os << "{route";
    for (int s : e.route)
        *os << ' ' << s;
    *os << " | captured";
    for (int s : e.captured)
        *os << ' ' << s;
    *os << " | targets";
    for (int s : e.targets)
        *os << ' ' << s;
    *os << '}';
}

namespace {

// The side goes to GenerateMoves separately from the FEN text; in the cases below 0 goes with a
// leading W and 1 with B.
struct GenerationCase {
    const char* what;
    const char* fen;
    int side;
    std::vector<Entry> expected;
};

class Generation : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(Generation, ListsExactlyTheseEntriesInThisOrder) {
    const auto& c = GetParam();
    CDraughtsRules rules(Dimension10x10());
    const Snapshot position = Position(c.fen);
    rules.GenerateMoves(position, c.side);
    // Vectors compare in order, so the right moves in another sequence fail. The order matters to
    // callers, since GetRoute picks among equal moves by index.
    EXPECT_EQ(Entries(rules), c.expected) << c.what;
    // The reference the generator is held against on random positions gets the same cases right.
    ReferenceRules reference(Dimension10x10());
    EXPECT_EQ(reference.GenerateMoves(position, c.side), c.expected) << c.what;
}

// A route holds the start and the landing squares between captures, but not the final square,
// which is a target. In "only the longest capture counts", 28 takes 23, lands on 19, takes 13 and
// ends on 8; with two men taken there, the single capture of 40 by 45 is not listed. The king on 5
// takes 28 and 41 and may pause on 32 or 37 between them, which makes two entries for one move.
INSTANTIATE_TEST_SUITE_P(
    Rules, Generation,
    ::testing::Values(
        GenerationCase{"opening: nine moves of five men",
                       "W:W31-50:B1-20",
                       0,
                       {{{31}, {}, {26, 27}},
                        {{32}, {}, {27, 28}},
                        {{33}, {}, {28, 29}},
                        {{34}, {}, {29, 30}},
                        {{35}, {}, {30}}}},
        GenerationCase{"capture forward is compulsory", "W:W28,45:B23", 0, {{{28}, {23}, {19}}}},
        GenerationCase{"a man captures backwards", "W:W28:B32", 0, {{{28}, {32}, {37}}}},
        GenerationCase{
            "only the longest capture counts", "W:W28,45:B23,13,40", 0, {{{28, 19}, {23, 13}, {8}}}},
        GenerationCase{
            "a flying king may stop on any square beyond", "W:WK46:B19", 0, {{{46}, {19}, {14, 10, 5}}}},
        GenerationCase{
            "a king must land where the capture goes on", "W:WK46:B19,20", 0, {{{46, 14}, {19, 20}, {25}}}},
        GenerationCase{"a man passing the far row mid-capture stays a man",
                       "B:W41,42:B38",
                       1,
                       {{{38, 47}, {42, 41}, {36}}}},
        GenerationCase{
            "two circles over the same men end on the start square",
            "W:W32:B17,18,27,28",
            0,
            {{{32, 21, 12, 23}, {27, 17, 18, 28}, {32}}, {{32, 23, 12, 21}, {28, 18, 17, 27}, {32}}}},
        GenerationCase{"a king may stop anywhere between two captures on one diagonal",
                       "W:WK5:B28,41",
                       0,
                       {{{5, 32}, {28, 41}, {46}}, {{5, 37}, {28, 41}, {46}}}},
        GenerationCase{"blocked pieces have no move", "W:W46:B41,37", 0, {}},
        GenerationCase{"no pieces, no move", "W:W:B1", 0, {}}));

TEST(Queries, MovablePiecesTargetsAndRoutes) {
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(Position("W:W31-50:B1-20"), 0);
    Squares movable;
    rules.GetMovablePieces(movable);
    EXPECT_EQ(movable, (Squares{31, 32, 33, 34, 35}));
    Squares targets;
    rules.GetTargets(32, targets);
    EXPECT_EQ(targets, (Squares{27, 28}));

    // The man on 32 can go round the four enemy men in either direction and return to its own
    // square, so start and target are equal and two entries match.
    rules.GenerateMoves(Position("W:W32:B17,18,27,28"), 0);
    std::vector<Squares> routes;
    rules.GetRoutes(32, 32, routes);
    // GetRoutes adds the target to the stored route: {32, 21, 12, 23} with target 32 becomes five
    // squares.
    EXPECT_EQ(routes, (std::vector<Squares>{{32, 21, 12, 23, 32}, {32, 23, 12, 21, 32}}));
    movable.clear();
    rules.GetMovablePieces(movable);
    EXPECT_EQ(movable, (Squares{32, 32})); // once per entry
    targets.clear();
    rules.GetTargets(32, targets);
    EXPECT_EQ(targets, (Squares{32})); // once, however many entries share it

    Squares route;
    Squares captured;
    // The index counts matching entries from zero, so 1 picks the second circle. The captured men
    // come in the order in which they are taken.
    rules.GetRoute(32, 32, 1, route, captured);
    EXPECT_EQ(route, (Squares{32, 23, 12, 21, 32}));
    EXPECT_EQ(captured, (Squares{28, 18, 17, 27}));

    // Three requests that match nothing: an index past the two routes, a square the man only
    // passes through, and a start square without a piece.
    for (const auto& [from, to, index] :
         {std::tuple{32, 32, 2}, std::tuple{32, 12, 0}, std::tuple{31, 32, 0}}) {
        // Cleared each time, because the last successful call left squares here that would
        // otherwise pass for a result.
        route.clear();
        captured.clear();
        rules.GetRoute(from, to, index, route, captured);
        EXPECT_TRUE(route.empty() && captured.empty()) << from << "-" << to << " #" << index;
    }
}

TEST(Queries, KingTargetsAcrossSeveralEntries) {
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(Position("W:WK28:B"), 0);
    Squares targets;
    rules.GetTargets(28, targets);
    // Directions in order 0..3, nearest square first.
    EXPECT_EQ(targets, (Squares{22, 17, 11, 6, 23, 19, 14, 10, 5, 33, 39, 44, 50, 32, 37, 41, 46}));
}

// Listed moves (route x target) and distinct moves (from, to, set of captured squares).
bits::MoveCount CountFromEntries(const std::vector<Entry>& entries) {
    bits::MoveCount n;
    std::set<std::tuple<int, int, Squares>> distinct;
    for (const Entry& e : entries) {
        // Captures are listed in the order taken, which depends on the route, so a sorted copy
        // serves as the key. The two circles from 32 give {27, 17, 18, 28} and {28, 18, 17, 27};
        // both sort to {17, 18, 27, 28}, so they count as two listed moves and one distinct move.
        Squares captured = e.captured;
        std::sort(captured.begin(), captured.end());
        for (int t : e.targets) {
            ++n.listed;
            distinct.insert({e.route.front(), t, captured});
        }
    }
    n.distinct = distinct.size();
    return n;
}

// The search's counting of the side to move, read from the 51-byte board.
template <class G> bits::MoveCount CountOn(const Snapshot& position, int side, bits::CaptureGroups& groups) {
    // CountMoves takes the side as a template argument, so the run-time value is turned into one
    // of two instantiations here.
    const bits::SideBits b = bits::ViewOf<G>(bits::ReadPosition<G>(position, side));
    return side == 0 ? bits::CountMoves<G, 0>(b, groups) : bits::CountMoves<G, 1>(b, groups);
}

bits::MoveCount SearchCount(const Snapshot& position, int side, const Dimension& dim,
                            bits::CaptureGroups& groups) {
    // Eight lines select Board8 and any other dimension falls through to Board10, so a third board
    // size would need its own branch here and in SearchSuccessors.
    return dim.GetLineCount() == 8 ? CountOn<bits::Board8>(position, side, groups)
                                   : CountOn<bits::Board10>(position, side, groups);
}

// Every distinct move as the board it leads to, with the number of routes that make it; sorted.
using Played = std::vector<std::pair<Board, std::uint32_t>>;

template <class G> Played SuccessorsOn(const Snapshot& position, int side, bits::SuccessorList& list) {
    const bits::Position p = bits::ReadPosition<G>(position, side);
    if (side == 0) {
        list.Generate<G, 0>(p);
    } else {
        list.Generate<G, 1>(p);
    }
    // After works from the position the list was generated for, so p has to be the same one that
    // was passed to Generate.
    const auto after = [&](std::size_t i) {
        return side == 0 ? list.After<G, 0>(p, i) : list.After<G, 1>(p, i);
    };
    Played out;
    std::uint64_t routes = 0;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const bits::Position child = after(i);
        // The successor is seen from the side now to move.
        EXPECT_EQ(bits::ReadPosition<G>(bits::WritePosition<G>(child, 1 - side), 1 - side), child);
        // The child is written back for 1 - side, the side it is stored for. Keeping only the
        // board makes the result comparable with boards played out by PlayOnBoard.
        out.emplace_back(bits::WritePosition<G>(child, 1 - side).board, list.RoutesOf(i));
        // The routes of the single moves must add up to the total the list reports for itself.
        routes += list.RoutesOf(i);
    }
    EXPECT_EQ(routes, list.Routes());
    // The list and the reference produce moves in different orders, so both are sorted before
    // comparing. A vector is used rather than a set, so two different moves that lead to the same
    // board remain two elements.
    std::sort(out.begin(), out.end());
    return out;
}

Played SearchSuccessors(const Snapshot& position, int side, const Dimension& dim, bits::SuccessorList& list) {
    return dim.GetLineCount() == 8 ? SuccessorsOn<bits::Board8>(position, side, list)
                                   : SuccessorsOn<bits::Board10>(position, side, list);
}

// The reference's moves played on the board one by one, merged by start, final square and
// captured pieces.
Played PlayedFromEntries(const std::vector<Entry>& entries, const Snapshot& position, const Dimension& dim) {
    std::map<std::tuple<int, int, Squares>, std::pair<Board, std::uint32_t>> moves;
    for (const Entry& e : entries) {
        Squares captured = e.captured;
        std::sort(captured.begin(), captured.end());
        for (int t : e.targets) {
            // Starts from a fresh copy for each target, because PlayOnBoard changes the board it
            // is given.
            Snapshot played = position;
            PlayOnBoard(played, e.route.front(), t, e.captured, dim);
            // A new key starts with a count of zero, since the map value-initialises the pair. A
            // second route to the same move writes the same board again and raises the count to 2.
            auto& move = moves[{e.route.front(), t, captured}];
            move.first = played.board;
            ++move.second;
        }
    }
    Played out;
    for (const auto& [key, move] : moves) {
        out.push_back(move);
    }
    // The map runs in the order of start, target and captures, while SuccessorsOn sorts by board.
    std::sort(out.begin(), out.end());
    return out;
}

// Random boards: density, share of kings and the side to move vary from position to position, so
// the set covers sparse king endings as well as crowded middle games with long capture chains.
Snapshot RandomPosition(std::mt19937& rng, const Dimension& dim) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Between 15 and 75 percent of the squares are filled on average, which is about 7 to 38
    // pieces on 50 squares.
    const double density = 0.15 + 0.6 * unit(rng);
    // Three positions in ten have men only; in the others up to 60 percent of the pieces are
    // kings. The number of random draws varies with the branch, so adding or removing a draw
    // changes all later positions of a seeded run.
    const double kings = unit(rng) < 0.3 ? 0.0 : 0.6 * unit(rng);
    Snapshot s;
    for (int n = 1; n <= dim.GetSquareCount(); ++n) {
        if (unit(rng) >= density) {
            continue;
        }
        // Side and kind are separate bits of one code and are joined by OR. Nothing keeps a man
        // off its own far row, so boards can arise that no game would reach.
        const std::uint8_t side = unit(rng) < 0.5 ? 0x00 : 0x10;
        s[n] = static_cast<std::uint8_t>(side | (unit(rng) < kings ? kKindKing : kKindMan));
    }
    return s;
}

// Leaves rules loaded with the entries of this position, which the callers rely on when they go on
// to ask HasMoves or play a move. A failed ASSERT_EQ returns from this helper alone, so the
// caller's loop carries on.
void ExpectSameAsReference(CDraughtsRules& rules, ReferenceRules& reference, const Snapshot& position,
                           int side, const Dimension& dim) {
    const std::vector<Entry> expected = reference.GenerateMoves(position, side);
    rules.GenerateMoves(position, side);
    ASSERT_EQ(Entries(rules), expected) << ToFen(position, side, dim);
}

// The parameter is the board's width, 10 or 8.
class AgainstReference : public ::testing::TestWithParam<int> {};

TEST_P(AgainstReference, RandomPositionsGiveTheSameEntriesInTheSameOrder) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    // A fixed seed for each board, so that a failing run can be repeated with the same standard
    // library.
    std::mt19937 rng(GetParam() == 8 ? 1234u : 5678u);
    CDraughtsRules rules(dim);
    ReferenceRules reference(dim);
    int captures = 0;
    int longCaptures = 0;
    for (int i = 0; i < 20000; ++i) {
        const Snapshot position = RandomPosition(rng, dim);
        for (int side : {0, 1}) {
            ExpectSameAsReference(rules, reference, position, side, dim);
            // Looking at the first entry is enough: captures are compulsory and just the longest
            // ones are listed, so if one entry captures, the others do too and take as many
            // pieces.
            if (rules.HasMoves() && !rules.Captures(0).empty()) {
                ++captures;
                longCaptures += rules.Captures(0).size() >= 3 ? 1 : 0;
            }
        }
    }
    // The set must really exercise the capture search, not only simple moves.
    EXPECT_GT(captures, 10000);
    EXPECT_GT(longCaptures, 500);
}

TEST_P(AgainstReference, RandomGamesGiveTheSameEntriesInEveryPosition) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 42u : 4242u);
    CDraughtsRules rules(dim);
    ReferenceRules reference(dim);
    int kingPositions = 0;
    for (int game = 0; game < 300; ++game) {
        Snapshot board;
        dim.SetInitialPosition(board);
        int side = 0;
        // Random play with kings need not come to an end, so a game is cut off after 200 plies.
        for (int ply = 0; ply < 200; ++ply) {
            ExpectSameAsReference(rules, reference, board, side, dim);
            if (!rules.HasMoves()) {
                break;
            }
            // Adds one for a position with at least one king, however many there are.
            kingPositions +=
                std::any_of(board.board.begin(), board.board.end(), [](std::uint8_t p) { return IsKing(p); });
            PlayRandomListedMove(rules, board, rng);
            side = 1 - side;
        }
    }
    EXPECT_GT(kingPositions, 1000) << "the games must reach positions with kings";
}

// Random positions, and the positions of random games from the start (which reach crowded
// captures and kings), each checked by `check` for both sides or the side to move.
template <class Check>
void ForRandomPositionsAndGames(const Dimension& dim, std::mt19937& rng, int positions, int games,
                                Check&& check) {
    // Both sides are checked on a random board, as it has no natural side to move; in the games
    // below just the side to move is.
    for (int i = 0; i < positions; ++i) {
        const Snapshot position = RandomPosition(rng, dim);
        check(position, 0);
        check(position, 1);
    }
    CDraughtsRules rules(dim);
    for (int game = 0; game < games; ++game) {
        Snapshot board;
        dim.SetInitialPosition(board);
        int side = 0;
        for (int ply = 0; ply < 200; ++ply) {
            // Runs before the test for moves, so the final position of a finished game, where the
            // side to move has none, is checked as well.
            check(board, side);
            rules.GenerateMoves(board, side);
            if (!rules.HasMoves()) {
                break;
            }
            PlayRandomListedMove(rules, board, rng);
            side = 1 - side;
        }
    }
}

TEST_P(AgainstReference, CountingMatchesTheListInRandomGamesAndPositions) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 77u : 7777u);
    ReferenceRules reference(dim);
    // One CaptureGroups object serves every position of the run, so anything left over from one
    // count that affected the next would show up as a mismatch.
    bits::CaptureGroups groups;
    int repeated = 0;
    ForRandomPositionsAndGames(dim, rng, 20000, 300, [&](const Snapshot& position, int side) {
        const bits::MoveCount expected = CountFromEntries(reference.GenerateMoves(position, side));
        const bits::MoveCount n = SearchCount(position, side, dim, groups);
        ASSERT_EQ(n.listed, expected.listed) << ToFen(position, side, dim);
        ASSERT_EQ(n.distinct, expected.distinct) << ToFen(position, side, dim);
        // Adds one for a position in which at least two listed routes make the same move.
        repeated += n.listed != n.distinct;
    });
    // Positions where two routes give one move must be among them, or the distinct count is untested.
    EXPECT_GT(repeated, 50);
}

TEST_P(AgainstReference, SuccessorsAreTheBoardsTheListedMovesLeadTo) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 99u : 9999u);
    ReferenceRules reference(dim);
    // Reused for the whole run, so Generate has to replace the successors of the position before.
    bits::SuccessorList list;
    int crowned = 0;
    int captures = 0;
    int repeated = 0;
    ForRandomPositionsAndGames(dim, rng, 10000, 200, [&](const Snapshot& position, int side) {
        const std::vector<Entry> entries = reference.GenerateMoves(position, side);
        const Played expected = PlayedFromEntries(entries, position, dim);
        ASSERT_EQ(SearchSuccessors(position, side, dim, list), expected) << ToFen(position, side, dim);
        for (const Entry& e : entries) {
            // Counts capturing entries, not positions as the first random test does.
            captures += !e.captured.empty();
            for (int t : e.targets) {
                // Counts men whose move ends on the promotion square. Squares passed during a
                // capture are not targets, and a man that merely passes the far row is not
                // crowned.
                crowned +=
                    IsMan(position[e.route.front()]) && dim.IsPromotionSquare(position[e.route.front()], t);
            }
        }
        for (const auto& [board, routes] : expected) {
            repeated += routes > 1;
        }
    });
    EXPECT_GT(crowned, 1000);
    EXPECT_GT(captures, 10000);
    EXPECT_GT(repeated, 50);
}

// Gives the test names the endings board10 and board8 in place of plain indexes.
INSTANTIATE_TEST_SUITE_P(Boards, AgainstReference, ::testing::Values(10, 8),
                         [](const auto& info) { return "board" + std::to_string(info.param); });

// Routes counts lines of play with every listed route separately, while distinct merges routes
// that make the same move.
struct PerftCase {
    int board;
    int depth;
    std::uint64_t routes;
    std::uint64_t distinct;
};

class PerftCounts : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftCounts, MatchPublishedFigures) {
    const auto c = GetParam();
    const Dimension& dim = c.board == 8 ? Dimension8x8() : Dimension10x10();
    Snapshot start;
    dim.SetInitialPosition(start);
    // Built for the greatest depth it will be asked for.
    Perft perft(dim, c.depth);
    // Both ways of counting have to reach the same totals. Past depth 6 just the bulk count is
    // run, so the depth 7 and 8 figures rest on it.
    for (bool bulk : {false, true}) {
        if (!bulk && c.depth > 6) {
            continue; // the full walk only where it stays quick
        }
        const PerftCount n = perft.Run(start, 0, c.depth, bulk);
        EXPECT_EQ(n.routes, c.routes) << "bulk " << bulk;
        EXPECT_EQ(n.distinct, c.distinct) << "bulk " << bulk;
    }
}

// Depth 2 on the large board is 9 x 9 = 81, as each first move leaves nine replies. At depth 8 the
// two totals part by 10 on the large board and by 6 on the small one.
INSTANTIATE_TEST_SUITE_P(StartPosition, PerftCounts,
                         ::testing::Values(PerftCase{10, 1, 9, 9}, PerftCase{10, 2, 81, 81},
                                           PerftCase{10, 3, 658, 658}, PerftCase{10, 4, 4265, 4265},
                                           PerftCase{10, 5, 27117, 27117}, PerftCase{10, 6, 167140, 167140},
                                           PerftCase{10, 7, 1049442, 1049442},
                                           // From depth 8 on some captures are listed by two routes.
                                           PerftCase{10, 8, 6483971, 6483961}, PerftCase{8, 1, 7, 7},
                                           PerftCase{8, 4, 1469, 1469}, PerftCase{8, 7, 187302, 187302},
                                           PerftCase{8, 8, 907836, 907830}));

// Holds distinct counts alone, so routes can be checked here only by comparing the two ways of
// counting.
struct PublishedPerft {
    const char* name;
    const char* fen;
    std::vector<std::uint64_t> distinct; // depth 1, 2, ...
};

class PublishedPositions : public ::testing::TestWithParam<PublishedPerft> {};

// Positions with kings, long captures and promotions whose distinct counts the draughts
// programmers' forums have published and several engines agree on.
TEST_P(PublishedPositions, DistinctCountsMatchAtEveryDepth) {
    const auto& c = GetParam();
    const std::string fen = c.fen;
    std::string error;
    const auto parsed = ParseFen(fen, Dimension10x10(), &error);
    // Has to stop the test here, because parsed is dereferenced below; the parser's message goes
    // into the failure text.
    ASSERT_TRUE(parsed.has_value()) << error;
    // The length of the list sets the depth, so adding a figure to a case makes the test search
    // one ply deeper.
    const int depth = static_cast<int>(c.distinct.size());
    Perft perft(Dimension10x10(), depth);
    for (int d = 1; d <= depth; ++d) {
        const PerftCount bulk = perft.Run(parsed->board, parsed->sideToMove, d, true);
        EXPECT_EQ(bulk.distinct, c.distinct[static_cast<std::size_t>(d - 1)]) << c.name << " depth " << d;
        // The full walk visits far more positions, so it is compared with the bulk count for the
        // first four depths only.
        if (d <= 4) {
            const PerftCount full = perft.Run(parsed->board, parsed->sideToMove, d, false);
            EXPECT_EQ(full.distinct, bulk.distinct) << c.name << " depth " << d;
            EXPECT_EQ(full.routes, bulk.routes) << c.name << " depth " << d;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forum, PublishedPositions,
    ::testing::Values(
        PublishedPerft{"random178",
                       "B:W6,9,10,11,20,21,22,23,30,K31,33,37,41,42,43,44,46:BK17,K24",
                       {14, 55, 1168, 5432, 87195, 629010}},
        PublishedPerft{"woldouby",
                       "W:W25,27,28,30,32,33,34,35,37,38:B12,13,14,16,18,19,21,23,24,26",
                       {6, 12, 30, 73, 215, 590, 1944, 6269, 22369}},
        PublishedPerft{"all kings",
                       "W:WK31,K32,K33,K34,K35,K36,K37,K38,K39,K40,K41,K42,K43,K44,K45,K46,K47,K48,K49,K50:"
                       "BK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12,K13,K14,K15,K16,K17,K18,K19,K20",
                       {17, 79, 352, 1399, 7062}},
        PublishedPerft{"almost promotion", "W:W6,7,8,9,10:B41,42,43,44,45", {9, 81, 795, 7578, 86351}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "all kings"
        // becomes all_kings. Only spaces are replaced; other punctuation in a new name would be
        // rejected.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(Perft, FromAFenPositionWithKings) {
    // Two kings against men: every count must agree between the full walk and bulk counting.
    Perft perft(Dimension10x10(), 4);
    const Snapshot position = Position("W:WK46,31,32:BK5,18,19");
    const PerftCount full = perft.Run(position, 0, 4, false);
    const PerftCount bulk = perft.Run(position, 0, 4, true);
    EXPECT_EQ(full.routes, bulk.routes);
    EXPECT_EQ(full.distinct, bulk.distinct);
    // Without this, two counts of zero would agree and the test would pass having compared
    // nothing.
    EXPECT_GT(full.distinct, 0u);
}

} // namespace
} // namespace tavlero
