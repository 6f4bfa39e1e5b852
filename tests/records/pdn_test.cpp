// PDN export and import against the rules: notation forms, the whole path where the short form is
// ambiguous, round trips of played games, refusals that name the move.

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
    CDraughtsRules rules(dim);
    Snapshot board;
    dim.SetInitialPosition(board);
    std::mt19937 random(seed);
    GameRecord record;
    record.subtype = subtype;
    record.names = {"W", "B"};
    record.sides = {0, 1};
    for (int ply = 0; ply < plies; ++ply) {
        const int side = ply % 2;
        rules.GenerateMoves(board, side);
        if (!rules.HasMoves()) {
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
        m.pieceKind = IsKing(board[from]) ? kPieceKindKing : kPieceKindMan;
        m.routeIndex = static_cast<std::int16_t>(random() % routes.size());
        m.moveNumber = static_cast<std::int16_t>(ply / 2 + 1);
        std::vector<int> route;
        std::vector<int> captured;
        rules.GetRoute(from, to, m.routeIndex, route, captured);
        PlayOnBoard(board, from, to, captured, dim);
        record.moves.push_back(m);
    }
    return record;
}

TEST(Pdn, ExportWritesTheTagsAndTheShortForms) {
    GameRecord record;
    record.subtype = 1;
    record.names = {"\xBA\xDA\xB7\xBD", "\xB0\xD7\xB7\xBD"}; // 黑方 in entry 0 playing side 1
    record.sides = {1, 0};
    // 32-28 19-23 28x19 14x23: a move, a reply, then a capture each way.
    record.moves = {{.from = 32, .to = 28, .side = 0, .pieceKind = 6},
                    {.from = 19, .to = 23, .side = 1, .pieceKind = 6},
                    {.from = 28, .to = 19, .side = 0, .pieceKind = 6},
                    {.from = 14, .to = 23, .side = 1, .pieceKind = 6}};
    std::string error;
    const auto text = ExportRecordToPdn(record, &error);
    ASSERT_TRUE(text) << error;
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

    record.subtype = 2;
    record.moves.clear();
    const auto small = ExportRecordToPdn(record);
    ASSERT_TRUE(small);
    EXPECT_NE(small->find("[GameType \"26\"]"), std::string::npos);
    EXPECT_EQ(small->find("[FEN"), std::string::npos) << "the opening needs no FEN";
}

// White man on 48 and four black men around 28: two circular routes take all four and come back
// to 48, one turning left first and one right, so "48x48" alone does not say which.
constexpr const char* kDiamond = "W:W48:B32,33,42,43";

TEST(Pdn, AmbiguousCaptureIsWrittenWithItsWholePathAndReadBackToTheSameRoute) {
    const auto fen = ParseFen(kDiamond, Dimension10x10());
    ASSERT_TRUE(fen);
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(fen->board, 0);
    std::vector<std::vector<int>> routes;
    rules.GetRoutes(48, 48, routes);
    ASSERT_EQ(routes.size(), 2u);

    for (std::int16_t index = 0; index < 2; ++index) {
        PdnGame game;
        game.start = fen->board;
        game.moves = {
            {.from = 48, .to = 48, .side = 0, .pieceKind = 6, .routeIndex = index, .moveNumber = 1}};
        const auto text = WritePdn(game);
        ASSERT_TRUE(text);
        std::string path;
        for (std::size_t i = 0; i < routes[static_cast<std::size_t>(index)].size(); ++i) {
            path += i ? "x" : "";
            path += std::to_string(routes[static_cast<std::size_t>(index)][i]);
        }
        EXPECT_NE(text->find("1. " + path + " *"), std::string::npos) << *text;
        EXPECT_NE(text->find("[FEN \""), std::string::npos) << "a set-up position is written as FEN";

        std::string error;
        const auto back = ReadPdn(*text, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->start, fen->board);
        EXPECT_EQ(back->moves, game.moves);
        EXPECT_FALSE(RecordFromPdnGame(*back)) << "a record always starts from the opening";
    }

    std::string error;
    EXPECT_FALSE(ReadPdn("[FEN \"W:W48:B32,33,42,43\"]\n1. 48x48 *", &error));
    EXPECT_NE(error.find("48x48"), std::string::npos);
    EXPECT_NE(error.find("ambiguous"), std::string::npos);
}

TEST(Pdn, PlayedGamesSurviveExportAndImport) {
    const std::regex fullPath("[0-9]+x[0-9]+x");
    int fullPaths = 0;
    for (std::int16_t subtype : {1, 2}) {
        for (unsigned seed = 1; seed <= 100; ++seed) {
            const GameRecord record = PlayedGame(subtype, seed, 200);
            std::string error;
            const auto text = ExportRecordToPdn(record, &error);
            ASSERT_TRUE(text) << error;
            const auto back = ImportPdnToRecord(*text, &error);
            ASSERT_TRUE(back) << error << "\n" << *text;
            EXPECT_EQ(back->subtype, subtype);
            EXPECT_EQ(back->names, record.names);
            EXPECT_EQ(back->moves, record.moves) << "subtype " << subtype << " seed " << seed;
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
    std::string error;
    const auto game = ReadPdn(text, &error);
    ASSERT_TRUE(game) << error;
    EXPECT_EQ(game->white, "Ann");
    EXPECT_EQ(game->black, "Bob");
    EXPECT_EQ(game->result, "1-1");
    ASSERT_EQ(game->otherTags.size(), 1u);
    EXPECT_EQ(game->otherTags[0].value, "Club \"night\"");
    ASSERT_EQ(game->moves.size(), 4u);
    EXPECT_EQ(game->moves[3].from, 14);
    EXPECT_EQ(game->moves[3].to, 23);
    EXPECT_EQ(game->moves[3].moveNumber, 2);
}

TEST(Pdn, RefusalsNameTheReason) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"1. 32-28 19-23 2. 32-26 *", "\"2. 32-26\""},
        {"1. 32-28 19-23 2. 37-32 *", "\"2. 37-32\""}, // the capture 28x19 is compulsory
        {"1. 32-28 19-23 2. 28-22 *", "\"2. 28-22\""},
        {"1. 32-28 e3-d4 *", "\"1... e3-d4\""},
        {"1. 51-46 *", "\"1. 51-46\""},
        {"[GameType \"21\"] 1. 9-14 *", "game type \"21\""},
        {"[FEN \"W:W99\"] *", "FEN"},
        {"[White \"Ann\" 1. 32-28", "tag"},
        {"1. 32-28 {unclosed", "comment"},
        {"1. 32-28 (19-23", "variation"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ImportPdnToRecord(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " → " << error;
    }
}

TEST(Pdn, ImportedRecordHasTheReviewTablesSettings) {
    const auto record = ImportPdnToRecord("[White \"Ann\"][Black \"Bob\"]\n1. 32-28 19-23 2. 28x19 *");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, kRecordVersion);
    EXPECT_EQ(record->subtype, 1);
    EXPECT_EQ(record->names, (std::array<std::string, 2>{"Ann", "Bob"}));
    EXPECT_EQ(record->sides, (std::array<std::int16_t, 2>{0, 1}));
    EXPECT_EQ(record->seatCount, 2);
    EXPECT_EQ(record->turnSide, 1);
    EXPECT_EQ(record->totalTime, 1200);
    EXPECT_EQ(record->moveTime, 60);
    EXPECT_EQ(record->moveAllowance, 10);
    EXPECT_EQ(record->moves.size(), 3u);
}

TEST(Pdn, ExportRefusesARecordWithAnIllegalMove) {
    GameRecord record = PlayedGame(1, 7, 10);
    record.moves[4].to = record.moves[4].from; // no such move
    std::string error;
    EXPECT_FALSE(ExportRecordToPdn(record, &error));
    EXPECT_NE(error.find("move 3 (white)"), std::string::npos) << error;
}

} // namespace
} // namespace tavlero
