// PDN export and import against the rules: notation forms, the whole path where the short form is
// ambiguous, round trips of played games, refusals that name the move.

#include "platform/gbk.h"
#include "records/pdn_moves.h"
#include "records/pdn_reader.h"
#include "records/pdn_writer.h"
#include "rules/draughts_rules.h"
#include "rules/fen.h"
#include "rules/move_applier.h"

#include <gtest/gtest.h>
#include <random>
#include <regex>

namespace tavlero {
namespace {

// A legal game from the opening, each move picked by a seeded generator among all moves and routes.
GameRecord PlayedGame(std::int16_t subtype, unsigned seed, int plies) {
    const Dimension& dim = GetDimension(subtype);
    // The rules object keeps the moves of the position last given to GenerateMoves. The calls
    // after it (HasMoves, GetMovablePieces, GetTargets, GetRoutes, GetRoute) carry no board of
    // their own, so GenerateMoves has to run again after each change to the board.
    CDraughtsRules rules(dim);
    Snapshot board;
    dim.SetInitialPosition(board);
    // The standard fixes the number sequence of mt19937 but not that of the library's
    // distributions, so picking with a plain remainder makes a seed give the same picks wherever
    // the rules list their moves in the same order.
    std::mt19937 random(seed);
    GameRecord record;
    record.subtype = subtype;
    record.names = {"W", "B"};
    // sides[i] is the side that names[i] plays, and side 0 is White: here "W" plays White and "B"
    // Black.
    record.sides = {0, 1};
    for (int ply = 0; ply < plies; ++ply) {
        const int side = ply % 2;
        rules.GenerateMoves(board, side);
        if (!rules.HasMoves()) {
            // The side to move has no move, so the game is over and the record may hold fewer than
            // the plies asked for. Leaving here also keeps the remainder below from dividing by an
            // empty list of pieces.
            break;
        }
        std::vector<int> pieces;
        rules.GetMovablePieces(pieces);
        const int from = pieces[random() % pieces.size()];
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        const int to = targets[random() % targets.size()];
        std::vector<std::vector<int>> routes;
        rules.GetRoutes(from, to, routes);
        MoveRecord m;
        m.from = from;
        m.to = to;
        m.side = static_cast<std::int16_t>(side);
        // The kind is read while the piece still stands on its starting square. After PlayOnBoard
        // that square no longer tells what moved.
        m.pieceKind = IsKing(board[from]) ? kPieceKindKing : kPieceKindMan;
        m.routeIndex = static_cast<std::int16_t>(random() % routes.size());
        // Both sides share a move number: plies 0 and 1 give 1, plies 2 and 3 give 2.
        m.moveNumber = static_cast<std::int16_t>(ply / 2 + 1);
        std::vector<int> route;
        std::vector<int> captured;
        // GetRoute fills in the pieces taken along the chosen route, and PlayOnBoard needs that
        // list to clear them. Two routes between the same squares may take different pieces, so
        // the list has to come from the index stored in the move.
        rules.GetRoute(from, to, m.routeIndex, route, captured);
        PlayOnBoard(board, from, to, captured, dim);
        record.moves.push_back(m);
    }
    return record;
}

// The squares taken along one route, sorted so that two routes taking the same pieces in a
// different order compare equal. The rules must already hold the moves of the position in which m
// is played.
std::vector<int> TakenBy(const CDraughtsRules& rules, const MoveRecord& m, int routeIndex) {
    std::vector<int> route;
    std::vector<int> captured;
    rules.GetRoute(m.from, m.to, routeIndex, route, captured);
    std::sort(captured.begin(), captured.end());
    return captured;
}

// The moves of a record with each route index turned into the first route that takes the same
// pieces: what any notation of the game reads back to.
std::vector<MoveRecord> Canonical(const GameRecord& record) {
    const Dimension& dim = GetDimension(record.subtype);
    CDraughtsRules rules(dim);
    Snapshot board;
    dim.SetInitialPosition(board);
    std::vector<MoveRecord> moves = record.moves;
    // The game is replayed from the opening, because a route index means something only among the
    // routes of the position where its move is made.
    for (MoveRecord& m : moves) {
        rules.GenerateMoves(board, m.side);
        const std::vector<int> taken = TakenBy(rules, m, m.routeIndex);
        std::int16_t first = 0;
        // The search needs no upper bound: at the latest it stops at the move's own index, which
        // takes the same pieces as itself. If routes 0 and 1 take the same men, index 1 becomes 0;
        // if they take different men, 1 stays 1.
        while (TakenBy(rules, m, first) != taken) {
            ++first;
        }
        m.routeIndex = first;
        std::vector<int> route;
        std::vector<int> captured;
        // The captures are fetched for the new index. They are the same pieces as before, so the
        // replay stays on the line that was really played.
        rules.GetRoute(m.from, m.to, m.routeIndex, route, captured);
        PlayOnBoard(board, m.from, m.to, captured, dim);
    }
    return moves;
}

TEST(Pdn, ExportWritesTheTagsAndTheShortForms) {
    GameRecord record;
    record.subtype = 1;
    record.names = {"\xBA\xDA\xB7\xBD", "\xB0\xD7\xB7\xBD"}; // 黑方 in entry 0 playing side 1
    // The entries are crossed on purpose: names[1] plays side 0, so the White tag must come from
    // entry 1. A writer that took the names in their stored order would swap the two players.
    record.sides = {1, 0};
    // 32-28 19-23 28x19 14x23: a move, a reply, then a capture each way.
    record.moves = {{.from = 32, .to = 28, .side = 0, .pieceKind = 6},
                    {.from = 19, .to = 23, .side = 1, .pieceKind = 6},
                    {.from = 28, .to = 19, .side = 0, .pieceKind = 6},
                    {.from = 14, .to = 23, .side = 1, .pieceKind = 6}};
    std::string error;
    const auto text = ExportRecordToPdn(record, &error);
    ASSERT_TRUE(text) << error;
    // The whole text is compared, which pins the order of the tags, the "?" placeholders, the
    // empty line before the moves and the closing "*". The names go in as GBK bytes and are
    // expected as UTF-8. The moves above set no move number, so "1." and "2." have to come from
    // their place in the game.
    EXPECT_EQ(*text, "[Event \"?\"]\n"
                     "[Site \"?\"]\n"
                     "[Date \"????.??.??\"]\n"
                     "[Round \"?\"]\n"
                     "[White \"白方\"]\n"
                     "[Black \"黑方\"]\n"
                     "[Result \"*\"]\n"
                     "[GameType \"20\"]\n"
                     "\n"
                     "1. 32-28 19-23 2. 28x19 14x23 *\n");

    // The moves are cleared because they belong to the larger board. What is left shows that
    // subtype 2 is written as game type 26, where subtype 1 gave 20, and that a record without
    // moves can still be exported.
    record.subtype = 2;
    record.moves.clear();
    const auto small = ExportRecordToPdn(record);
    ASSERT_TRUE(small);
    EXPECT_NE(small->find("[GameType \"26\"]"), std::string::npos);
    EXPECT_EQ(small->find("[FEN"), std::string::npos) << "the opening needs no FEN";
}

// Black king on 45 with two captures to 31 that take different men (34 and 48, or 29 and 42): the
// short form "45x31" does not say which, the whole path does.
constexpr const char* kTwoWays = "B:WK4,33,37,39,40:B1,11,16,K45";
// White man on 48 and four black men around 28: two circular routes back to 48 that take the same
// four men, one turning left first and one right. They leave one position, so they are one move.
constexpr const char* kDiamond = "W:W48:B32,33,42,43";

// "45x34x48x31".
std::string WholePath(const std::vector<int>& route) {
    std::string path;
    for (const int square : route) {
        if (!path.empty()) {
            path += 'x';
        }
        path += std::to_string(square);
    }
    return path;
}

// The game of one capture from the position, along route `index` of from→to.
PdnGame OneCapture(const FenPosition& position, int from, int to, std::int16_t index) {
    PdnGame game;
    game.start = position.board;
    // The side to move goes into the game as well as into its move. When it is Black, the written
    // text opens with "1..." instead of "1.".
    game.startSide = position.sideToMove;
    const auto side = static_cast<std::int16_t>(position.sideToMove);
    // The kind is taken from the start position, and the move number is set to 1, because the
    // tests compare this move with the one the reader builds from the text.
    const std::int16_t kind = IsKing(position.board[from]) ? kPieceKindKing : kPieceKindMan;
    game.moves = {
        {.from = from, .to = to, .side = side, .pieceKind = kind, .routeIndex = index, .moveNumber = 1}};
    return game;
}

// The routes come in the rules' own order, so a position in the result is the routeIndex that a
// move record uses. The FEN must be readable, since the parsed position is used at once; the tests
// here assert that before they call.
std::vector<std::vector<int>> RoutesAt(const char* fen, int from, int to) {
    const auto position = ParseFen(fen, Dimension10x10());
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(position->board, position->sideToMove);
    std::vector<std::vector<int>> routes;
    rules.GetRoutes(from, to, routes);
    return routes;
}

TEST(Pdn, CaptureOfOtherPiecesIsWrittenWithItsWholePathAndReadBackToTheSameRoute) {
    const auto fen = ParseFen(kTwoWays, Dimension10x10());
    ASSERT_TRUE(fen);
    // Both routes take three men. By way of 34 and 48 the king takes 40, 39 and 37; by way of 29
    // and 42 it takes 40, 33 and 37. Only the middle man differs, and that is enough to leave two
    // different positions.
    const auto routes = RoutesAt(kTwoWays, 45, 31);
    ASSERT_EQ(routes.size(), 2u);

    for (std::int16_t index = 0; index < 2; ++index) {
        const PdnGame game = OneCapture(*fen, 45, 31, index);
        const auto text = WritePdn(game);
        ASSERT_TRUE(text);
        // The expected path is built from the route with this index, so the test does not depend
        // on which of the two the rules list first.
        const std::string path = WholePath(routes[static_cast<std::size_t>(index)]);
        // Black is to move in this position, hence "1..." before the first move. The " *" after
        // the path shows that nothing was cut off or added.
        EXPECT_NE(text->find("1... " + path + " *"), std::string::npos) << *text;
        EXPECT_NE(text->find("[FEN \""), std::string::npos) << "a set-up position is written as FEN";

        const auto back = ReadPdn(*text);
        ASSERT_TRUE(back) << Describe(back.error());
        EXPECT_EQ(back->start, fen->board);
        EXPECT_EQ(back->moves, game.moves);
        const auto record = RecordFromPdnGame(*back);
        ASSERT_FALSE(record) << "a record always starts from the opening";
        EXPECT_EQ(record.error().reason, PdnError::kSetUpPosition);
    }

    // The same capture is now given only by its end squares, with no later move that could settle
    // which route is meant. The reader must refuse it instead of picking one.
    const auto shortForm = ReadPdn(std::string("[FEN \"") + kTwoWays + "\"]\n1... 45x31 *");
    ASSERT_FALSE(shortForm);
    EXPECT_EQ(shortForm.error(), PdnRefusal(PdnError::kAmbiguousCapture, 1, true, "45x31"));
}

TEST(Pdn, CaptureRoutesThatTakeTheSamePiecesAreOneMove) {
    const auto fen = ParseFen(kDiamond, Dimension10x10());
    ASSERT_TRUE(fen);
    // The two routes are one circle walked both ways, 48x39x28x37x48 and 48x37x28x39x48. Start and
    // end are the same square, which is why both arguments are 48.
    const auto routes = RoutesAt(kDiamond, 48, 48);
    ASSERT_EQ(routes.size(), 2u);
    for (std::int16_t index = 0; index < 2; ++index) {
        const auto text = WritePdn(OneCapture(*fen, 48, 48, index));
        ASSERT_TRUE(text);
        // Two routes exist, yet the short form is enough, because what decides between short and
        // whole is the pieces taken and not the number of routes.
        EXPECT_NE(text->find("1. 48x48 *"), std::string::npos) << *text;
    }
    // Whichever route is written, the first one in the rules' order is kept.
    for (const std::string& written : {std::string("48x48"), WholePath(routes[0]), WholePath(routes[1])}) {
        // The three spellings are the short form and the whole path in each direction. Even the
        // path of route 1 must read back as index 0, the same folding that Canonical applies to
        // played games.
        const auto game = ReadPdn(std::string("[FEN \"") + kDiamond + "\"]\n1. " + written + " *");
        ASSERT_TRUE(game) << written << ": " << Describe(game.error());
        ASSERT_EQ(game->moves.size(), 1u);
        EXPECT_EQ(game->moves[0].routeIndex, 0) << written;
    }
}

TEST(Pdn, PlayedGamesSurviveExportAndImport) {
    // The pattern asks for two "x" in one token, which means at least three squares. "45x34x48x31"
    // matches at "45x34x", while "28x19 14x23" does not, because the space breaks it.
    const std::regex fullPath("[0-9]+x[0-9]+x");
    int fullPaths = 0;
    for (std::int16_t subtype : {1, 2}) {
        // The seeds are fixed, so a failure can be repeated from the subtype and seed in its
        // message. A game stops at 200 plies or earlier, when a side has no move.
        for (unsigned seed = 1; seed <= 100; ++seed) {
            const GameRecord record = PlayedGame(subtype, seed, 200);
            std::string error;
            const auto text = ExportRecordToPdn(record, &error);
            ASSERT_TRUE(text) << error;
            const auto back = ImportPdnToRecord(*text);
            ASSERT_TRUE(back) << Describe(back.error()) << "\n" << *text;
            EXPECT_EQ(back->subtype, subtype);
            EXPECT_EQ(back->names, record.names);
            // The comparison is with Canonical and not with the record itself: PDN text does not
            // say which of several routes with the same captures was chosen, so such an index
            // cannot survive the trip.
            EXPECT_EQ(back->moves, Canonical(record)) << "subtype " << subtype << " seed " << seed;
            // Counts games that hold at least one whole path, not the paths themselves. Without
            // the check after the loops, the test could pass with no ambiguous capture ever
            // written.
            fullPaths += std::regex_search(*text, fullPath) ? 1 : 0;
        }
    }
    EXPECT_GT(fullPaths, 0) << "the sample should reach an ambiguous capture somewhere";
}

TEST(Pdn, ReaderPassesOverWhatIsNotTheMainLine) {
    const std::string text = "\xEF\xBB\xBF"
                             "; a file comment\n"
                             "[Event \"Club \\\"night\\\"\"]\n"
                             "[GameType \"20,W,10,10,N2,0\"]\n"
                             "[White \"Ann\"] [Black \"Bob\"]\n"
                             "%escape line\n"
                             "1. 32-28 {a comment} 19-23! (1... 18-23 2. 37-32 (2. 38-32)) $1\n"
                             "2.28x19 14x23?? 1-1\n"
                             "[Event \"the next game is not read\"]\n1. 31-26 *\n";
    const auto game = ReadPdn(text);
    ASSERT_TRUE(game) << Describe(game.error());
    EXPECT_EQ(game->white, "Ann");
    EXPECT_EQ(game->black, "Bob");
    // The text has no Result tag, so "1-1" is taken from the end of the moves. It also ends the
    // game, which is why the 31-26 after it must not turn up.
    EXPECT_EQ(game->result, "1-1");
    // Only the Event tag is left here. White and Black went to fields of their own, and GameType
    // is not kept among the others either. The escaped quotes come out as plain ones.
    ASSERT_EQ(game->otherTags.size(), 1u);
    EXPECT_EQ(game->otherTags[0].value, "Club \"night\"");
    // The four moves are 32-28, 19-23, 28x19 and 14x23. The moves inside the nested parentheses
    // would raise the count if the inner ")" were taken for the end of the outer variation.
    ASSERT_EQ(game->moves.size(), 4u);
    EXPECT_EQ(game->moves[3].from, 14);
    EXPECT_EQ(game->moves[3].to, 23);
    // Index 3 is Black's reply in the second pair, so its number is 2 although no number stands
    // directly before it in the text.
    EXPECT_EQ(game->moves[3].moveNumber, 2);
}

TEST(Pdn, RefusalsNameTheReasonAndTheMove) {
    struct Case {
        const char* text;
        PdnRefusal refusal;
    };
    // A refusal tied to a move carries the move number, whether Black was to move, and the token
    // as written. The others carry the offending text, such as "21" or "W:W99", or nothing. 51-46
    // gets a reason of its own because the 10x10 board ends at square 50, so the token has the
    // right shape but names no square.
    const Case cases[] = {
        {"1. 32-28 19-23 2. 32-26 *", PdnRefusal(PdnError::kIllegalMove, 2, false, "32-26")},
        // The capture 28x19 is compulsory.
        {"1. 32-28 19-23 2. 37-32 *", PdnRefusal(PdnError::kIllegalMove, 2, false, "37-32")},
        {"1. 32-28 19-23 2. 28-22 *", PdnRefusal(PdnError::kIllegalMove, 2, false, "28-22")},
        {"1. 32-28 e3-d4 *", PdnRefusal(PdnError::kUnreadableMove, 1, true, "e3-d4")},
        {"1. 51-46 *", PdnRefusal(PdnError::kNotASquare, 1, false, "51-46")},
        // A last token shaped like a move stays a refused move, not a result.
        {"1. 32-28 19-23 2. 32-26", PdnRefusal(PdnError::kIllegalMove, 2, false, "32-26")},
        {"1. 32-28 19-23 2. 28x19 23-32 *", PdnRefusal(PdnError::kIllegalMove, 2, true, "23-32")},
        {"[GameType \"21\"] 1. 9-14 *", PdnRefusal(PdnError::kGameType, "21")},
        {"[FEN \"W:W99\"] *", PdnRefusal(PdnError::kBadFen, "W:W99")},
        {"[White \"Ann\" 1. 32-28", PdnRefusal(PdnError::kBrokenTag, "White")},
        {"1. 32-28 {unclosed", PdnRefusal(PdnError::kUnclosedComment)},
        {"1. 32-28 (19-23", PdnRefusal(PdnError::kUnclosedVariation)},
        {"1. 32-28 ) 19-23", PdnRefusal(PdnError::kStrayVariationEnd)},
        {"{ nothing }", PdnRefusal(PdnError::kNoGame)},
    };
    for (const Case& c : cases) {
        // The import runs both steps, reading the text and turning the game into a record, so the
        // refusal compared here is the one a caller of the whole import gets.
        const auto record = ImportPdnToRecord(c.text);
        ASSERT_FALSE(record) << c.text;
        EXPECT_EQ(record.error(), c.refusal) << c.text << " → " << Describe(record.error());
    }
    // These two cases are picked by their place in the array: 0 is a White move, written "2.", and
    // 3 a Black one, written "1...". A case inserted before them shifts the indices.
    EXPECT_EQ(Describe(cases[0].refusal), "move 2. 32-26: not a legal move in this position");
    EXPECT_EQ(Describe(cases[3].refusal), "move 1... e3-d4: unreadable move");
}

// Lines of real files that readers stumble over: padded squares, zero-padded move numbers, results
// the standard does not name, nested comments and variations, escape lines, the long GameType,
// a capture that only the moves after it settle, and the 8x8 board's algebraic squares.
TEST(Pdn, ReaderTakesWhatRealFilesWrite) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t moves;
        const char* result;
    };
    // The count is of single moves, not pairs: the first game ends with White's 53rd move, so 52 *
    // 2 + 1 = 105. Where a text carries no result at all, as in the two nested cases, "*" is
    // expected. Squares such as c3 are given with game type 26; without it the refusal test above
    // expects e3-d4 to be unreadable.
    const Case cases[] = {
        {"squares padded with a space",
         "[GameType \"20\"]\n"
         "   1. 33-29 17-21   2. 39-33 21-26   3. 44-39 11-17   4. 50-44  6-11   5. 32-28 17-21\n"
         "   6. 38-32 20-24   7. 29x20 15x24   8. 42-38 10-15   9. 47-42  5-10  10. 34-29 11-17\n"
         "  11. 29x20 15x24  12. 40-34  7-11  13. 44-40 10-15  14. 34-29  4-10  15. 29x20 15x24\n"
         "  16. 39-34 10-15  17. 43-39  1- 6  18. 49-43  2- 7  19. 34-29 17-22  20. 29x20 14x25\n"
         "  21. 28x17 11x22  22. 32-28  7-11  23. 28x17 11x22  24. 35-30 25x34  25. 39x30  9-14\n"
         "  26. 40-35  6-11  27. 45-40 12-17  28. 31-27 21x32  29. 37x28 26-31  30. 36x27 22x31\n"
         "  31. 42-37 31x42  32. 48x37 18-22  33. 40-34 14-20  34. 41-36 20-25  35. 43-39 19-24\n"
         "  36. 30x19 13x24  37. 34-29  8-12  38. 29x20 15x24  39. 39-34  3- 9  40. 34-29  9-13\n"
         "  41. 29x20 25x14  42. 35-30 13-19  43. 37-31 14-20  44. 30-25 19-24  45. 25x14 24-29\n"
         "  46. 33x24 22x42  47. 14-10 42-47  48. 24-19 17-21  49. 10- 4 21-26  50. 19-13 26x37\n"
         "  51. 36-31 37x26  52. 46-41 47x 9  53.  4x 1 \n1-0\n",
         105, "1-0"},
        {"zero-padded numbers and a result of a match score",
         "01. 34-29  18-22 02. 32-28  16-21 03. 31-26  11-16 4-6", 6, "4-6"},
        {"nested comment", "1. 33-29 19-23 2. 35-30 { nested { comment } } ", 3, "*"},
        {"nested variation", "32-28 19-23 (18-23 38-32 (37-32? 23-29! { Black wins }) 12-18) 28x19 14x23", 4,
         "*"},
        {"escape line and marks in parentheses",
         "% Board game: International Draughts 10x10\n[Date \"2012.02.01\"]\n1.32-28!? 19-23(!?!!!) 2.28x19 "
         "*",
         3, "*"},
        {"long game type", "[GameType \"20,W,10,10,N1,0\"]\n1. 32-28 18-23 2. 33-29 23x32 3. 37x28 17-22 0-1",
         6, "0-1"},
        {"a king's capture that the next moves settle",
         "[GameType \"20\"]\n"
         "  1. 32-28 18-23  2. 33-29 23x32  3. 37x28 20-24  4. 29x20 15x24  5. 39-33 12-18\n"
         "  6. 44-39  7-12  7. 41-37  1- 7  8. 46-41 10-15  9. 31-27 17-22 10. 28x17 11x31\n"
         " 11. 36x27 18-23 12. 38-32 14-20 13. 34-29 23x34 14. 39x30 20-25 15. 40-34 12-18\n"
         " 16. 43-38  7-12 17. 32-28  5-10 18. 45-40  9-14 19. 38-32  4- 9 20. 41-36  2- 7\n"
         " 21. 36-31 15-20 22. 33-29 24x22 23. 30-24 19x39 24. 40-34 39x30 25. 35x 4  7-11\n"
         " 26. 42-38 14-20 27. 49-44 20-24 28. 48-42 24-29 29. 44-39  9-14 30. 50-45 13-19\n"
         " 31. 31-26 22x31 32.  4x36 29-34 33. 39x30 25x34 34. 26-21 16x27 35. 36x16 19-24\n"
         " 36. 38-33 24-30 37. 32-28 30-35 38. 16-32 14-20 39. 28-22 20-25 40. 32-49  6-11\n"
         " 41. 33-29 34x23 42. 45-40 35x44 43. 49x16 25-30 44. 22-18 30-35 45. 18-13 35-40\n"
         " 46. 16-11 40-45 47. 11-50  3- 9\n2-0\n",
         94, "2-0"},
        {"8x8 in algebraic squares",
         "[GameType \"26\"]\n1. c3-d4 f6-e5 2. d4xf6 g7xe5 3. b2-c3 h8-g7 4. g3-f4 e5xg3 5. h2xf4 g7-f6 *",
         10, "*"},
        {"8x8 algebraic without separator", "[GameType \"26\"]\n1.a3b4 *", 1, "*"},
        {"8x8 in numbers", "[GameType \"26\"]\n1. 22-18 11-15 2. 18x11 8x15 *", 4, "*"},
    };
    for (const Case& c : cases) {
        // Reading alone is tested, without the step to a record. The assertion below leaves the
        // test at the first text that is refused, because the game is used right after it.
        const auto game = ReadPdn(c.text);
        ASSERT_TRUE(game) << c.what << ": " << Describe(game.error());
        EXPECT_EQ(game->moves.size(), c.moves) << c.what;
        EXPECT_EQ(game->result, c.result) << c.what;
    }
}

TEST(Pdn, EveryResultTokenEndsTheMoves) {
    for (const char* token : {"2-0", "0-2", "1-1", "0-0", "1-0", "0-1", "1/2-1/2", "\u00BD-\u00BD", "*",
                              "4-6", "1-9", "2:0", "0.5-1.5"}) {
        // The token stands both in the tag and after the moves. Some tokens, such as "4-6" and
        // "1-9", are shaped like moves, so the count of two shows that they were not played as a
        // third one.
        const auto game = ReadPdn(std::string("[Result \"") + token + "\"]\n1. 32-28 18-23 " + token + "\n");
        ASSERT_TRUE(game) << token << ": " << Describe(game.error());
        EXPECT_EQ(game->moves.size(), 2u) << token;
        // The result is kept as it was written: "2:0" does not become "2-0", nor "1/2-1/2" become
        // "1-1".
        EXPECT_EQ(game->result, token);
    }
}

TEST(Pdn, SetUpPositionIsReadButNotImported) {
    // The king goes from 15 over the empty square 10 to 4 and takes nothing, so the reader is
    // expected to accept "x" in a plain move too.
    const auto game = ReadPdn("[FEN \"W:W31,29,K15:B14,13,12,9\"]\n1. 15x4 *");
    ASSERT_TRUE(game) << Describe(game.error());
    EXPECT_FALSE(game->StartsFromOpening());
    EXPECT_EQ(game->moves.size(), 1u);
    const auto record = RecordFromPdnGame(*game);
    // Reading succeeds and only the step to a record fails, so a position of this kind can still
    // be used as a PdnGame.
    ASSERT_FALSE(record);
    EXPECT_EQ(Describe(record.error()), "the game starts from a set-up position, which a record cannot hold");
}

TEST(Pdn, CollectionKeepsEveryGameAndRefusesOnlyTheBadOne) {
    const std::string text = "[Event \"Club\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n\n1. 32-28 18-23 2-0\n\n"
                             "[White \"Cid\"]\n[Black \"Dee\"]\n1. 32-28 18-23 2. 32-27 *\n\n"
                             "[White \"Eve\"]\n[Black \"Fay\"]\n[Result \"1-1\"]\n1. 33-28 1-1\n"
                             "1. 34-29 *\n"
                             "[White \"Gus\"\n1. 32-28 *\n"
                             "[White \"Hal\"]\n1. 31-26 *\n";
    const std::vector<PdnEntry> entries = ReadPdnCollection(text);
    // Six games come from five groups of tags: the result 1-1 closes the third game, and the
    // untagged "1. 34-29 *" after it counts as the fourth.
    ASSERT_EQ(entries.size(), 6u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Numbers start at 1 and refused games use one up too, so a number always points to the
        // same place in the text. The corpus test relies on this when it looks up a refusal by
        // file and game number.
        EXPECT_EQ(entries[i].number, static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(entries[0].game);
    EXPECT_EQ(entries[0].Title(), "Ann - Bob, Club");
    ASSERT_FALSE(entries[1].game);
    // After 32-28 square 32 is empty, so 32-27 has no man to move.
    EXPECT_EQ(entries[1].game.error(), PdnRefusal(PdnError::kIllegalMove, 2, false, "32-27"));
    // The title comes from the tags, so a game refused for its moves can still be named. Without
    // an Event tag it has no comma and nothing after the names.
    EXPECT_EQ(entries[1].Title(), "Cid - Dee");
    ASSERT_TRUE(entries[2].game);
    EXPECT_EQ(entries[2].game->result, "1-1");
    ASSERT_TRUE(entries[3].game) << "moves after a result begin a game of their own";
    EXPECT_EQ(entries[3].game->moves.size(), 1u);
    ASSERT_FALSE(entries[4].game);
    EXPECT_EQ(entries[4].game.error().reason, PdnError::kBrokenTag);
    ASSERT_TRUE(entries[5].game) << "a broken tag costs only its own game";
    EXPECT_EQ(entries[5].game->white, "Hal");
}

// What a file can make the reader keep is bounded: a game of too many tags is refused alone, and
// games past the last one read are one refusal, not memory.
TEST(Pdn, CollectionsAreBoundedInTagsAndGames) {
    std::string text;
    // The "<=" writes one tag more than the limit allows, the smallest text that has to be
    // refused.
    for (std::size_t i = 0; i <= kMaxPdnTagsPerGame; ++i) {
        text += "[T" + std::to_string(i) + " \"x\"]\n";
    }
    text += "1. 32-28 *\n[White \"Ann\"]\n1. 32-28 *\n";
    std::vector<PdnEntry> entries = ReadPdnCollection(text);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_FALSE(entries[0].game);
    EXPECT_EQ(entries[0].game.error().reason, PdnError::kTooManyTags);
    // The reader must find the end of the oversized game and go on, or the game after it would be
    // lost.
    EXPECT_TRUE(entries[1].game);

    text.clear();
    // One game more than the limit again, each as short as it can be: one tag and a result,
    // without moves.
    for (std::size_t i = 0; i <= kMaxPdnGames; ++i) {
        text += "[R \"\"]*\n";
    }
    entries = ReadPdnCollection(text);
    ASSERT_EQ(entries.size(), kMaxPdnGames + 1);
    // Both sides of the limit are checked: the last game allowed is still read, and the entry
    // after it holds the refusal.
    EXPECT_TRUE(entries[kMaxPdnGames - 1].game);
    ASSERT_FALSE(entries.back().game);
    EXPECT_EQ(entries.back().game.error().reason, PdnError::kTooManyGames);
}

TEST(Pdn, NamesWithoutAGbkFormAreFoldedAndReported) {
    struct Case {
        const char* name;
        const char* stored; // UTF-8 of what the record holds
        bool noted;
    };
    // Chinese and Cyrillic letters have a GBK form and pass unchanged. An accented letter falls
    // back to its base letter, and one that cannot be taken apart becomes "?"; both changes are
    // reported.
    const Case cases[] = {
        {"\u9AD8\u6587\u9F99", "\u9AD8\u6587\u9F99", false},                                     // 高文龙
        {"\u0421\u0435\u0440\u0433\u0435\u0439", "\u0421\u0435\u0440\u0433\u0435\u0439", false}, // Сергей
        {"J\u00F6rg", "Jorg", true},
        {"\u0141ukasz", "?ukasz", true}, // Ł has no decomposition
    };
    for (const Case& c : cases) {
        PdnGame game;
        // The game is built by hand, so the opening has to be placed on its board. With another
        // start position the conversion is refused, as the set-up test above shows.
        game.Board().SetInitialPosition(game.start);
        game.white = c.name;
        std::vector<std::string> notes;
        const auto record = RecordFromPdnGame(game, &notes);
        ASSERT_TRUE(record);
        EXPECT_EQ(FromGbk(record->names[0]).toStdString(), c.stored) << c.name;
        // An assertion and not an expectation, because notes[0] is read next. The Black name is
        // left unset and must not add a note.
        ASSERT_EQ(notes.size(), c.noted ? 1u : 0u) << c.name;
        if (c.noted) {
            EXPECT_EQ(notes[0], std::string("White \"") + c.name + "\" stored as \"" + c.stored +
                                    "\" (a record holds GBK)");
        }
    }
}

TEST(Pdn, ImportedRecordHasTheReviewTablesSettings) {
    const auto record = ImportPdnToRecord("[White \"Ann\"][Black \"Bob\"]\n1. 32-28 19-23 2. 28x19 *");
    ASSERT_TRUE(record) << Describe(record.error());
    EXPECT_EQ(record->version, kRecordVersion);
    // The text has no GameType tag, so the import settles on subtype 1, the 10x10 game.
    EXPECT_EQ(record->subtype, 1);
    EXPECT_EQ(record->names, (std::array<std::string, 2>{"Ann", "Bob"}));
    EXPECT_EQ(record->sides, (std::array<std::int16_t, 2>{0, 1}));
    EXPECT_EQ(record->seatCount, 2);
    EXPECT_EQ(record->turnSide, 1);
    // Nothing in the text speaks of time, so these three values are filled in by the import
    // itself.
    EXPECT_EQ(record->totalTime, 1200);
    EXPECT_EQ(record->moveTime, 60);
    EXPECT_EQ(record->moveAllowance, 10);
    EXPECT_EQ(record->moves.size(), 3u);
}

TEST(Pdn, ExportRefusesARecordWithAnIllegalMove) {
    GameRecord record = PlayedGame(1, 7, 10);
    // Index 4 is the fifth single move: 4 / 2 + 1 = 3, and an even index is White's, which gives
    // the "move 3 (white)" expected in the error. The played game must be longer than four plies
    // for this entry to exist.
    record.moves[4].to = record.moves[4].from; // no such move
    std::string error;
    EXPECT_FALSE(ExportRecordToPdn(record, &error));
    EXPECT_NE(error.find("move 3 (white)"), std::string::npos) << error;
}

} // namespace
} // namespace tavlero
