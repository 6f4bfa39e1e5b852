// The DXP player's side of a conversation, fed the peer's messages by hand.

#include "rules/fen.h"
#include "tools/engine/dxp_player.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tavlero::engine_program {
namespace {

using namespace tavlero::engine;

DxpPosition Position(const char* fen) {
    const auto parsed = ParseFen(fen, Dimension10x10());
    return DxpPosition{parsed->sideToMove, parsed->board};
}

class DxpPlayerTest : public ::testing::Test {
protected:
    DxpPlayerTest() {
        DxpPlayerOptions options;
        options.limits.depth = 3;
        player = std::make_unique<DxpPlayer>(
            engine, options, [this](const DxpMessage& m) { sent.push_back(m); },
            [this](const DxpGameRecord& r) { records.push_back(r); },
            [this](const std::string& l) { log.push_back(l); });
    }
    // Takes what the player sent since the last call.
    std::vector<DxpMessage> Sent() { return std::exchange(sent, {}); }

    Engine engine{Dimension10x10(), 1};
    std::vector<DxpMessage> sent;
    std::vector<DxpGameRecord> records;
    std::vector<std::string> log;
    std::unique_ptr<DxpPlayer> player;
};

TEST_F(DxpPlayerTest, TheFollowerAcceptsAndMovesFirstWhenItsColourIsToMove) {
    // White, to move, takes the man on 23 at once: the only legal move.
    player->OnMessage(DxpGameRequest{"peer", 0, 10, 0, Position("W:W28,45:B23,5")});
    const auto out = Sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::get<DxpGameAccept>(out[0]), (DxpGameAccept{"tavlero-engine", 0}));
    EXPECT_EQ(std::get<DxpMove>(out[1]).move, (SquareMove{28, 19, {23}}));
    EXPECT_TRUE(player->Playing());
}

TEST_F(DxpPlayerTest, AStuckSideSaysItLosesAndTheGameEndsOnTheAcknowledgement) {
    // Black to move with one man that the white man on 33 then takes; afterwards black has nothing.
    player->RequestGame(0, Position("B:W33,44:B24"), 5);
    const auto request = Sent();
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(std::get<DxpGameRequest>(request[0]).followerSide, 1);
    player->OnMessage(DxpGameAccept{"peer", 0});
    EXPECT_TRUE(Sent().empty()); // black moves first
    player->OnMessage(DxpMove{0, SquareMove{24, 29, {}}});
    const auto answer = Sent();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(std::get<DxpMove>(answer[0]).move, (SquareMove{33, 24, {29}}));
    // Black, stuck, ends the game: the player agrees and counts a win.
    player->OnMessage(DxpGameEnd{1, 0});
    const auto end = Sent();
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(std::get<DxpGameEnd>(end[0]), (DxpGameEnd{0, 0}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].score, 1);
    EXPECT_EQ(records[0].plies, 2);
    EXPECT_FALSE(player->Playing());

    // The other way round: our black man on 45 is stuck behind the white man on 50, on our turn.
    player->RequestGame(1, Position("B:W50:B45"), 5);
    Sent();
    player->OnMessage(DxpGameAccept{"peer", 0});
    const auto lose = Sent();
    ASSERT_EQ(lose.size(), 1u);
    EXPECT_EQ(std::get<DxpGameEnd>(lose[0]), (DxpGameEnd{1, 0}));
    EXPECT_EQ(records.size(), 1u); // not over before the peer agrees
    player->OnMessage(DxpGameEnd{0, 0});
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].score, -1);
}

TEST_F(DxpPlayerTest, AnIllegalMoveEndsTheGameAndARefusedRequestEndsTheMatch) {
    player->RequestGame(1, std::nullopt, 5);
    player->OnMessage(DxpGameAccept{"peer", 0});
    Sent();
    player->OnMessage(DxpMove{0, SquareMove{32, 27, {}}}); // legal: 32-27
    ASSERT_EQ(Sent().size(), 1u);
    player->OnMessage(DxpMove{0, SquareMove{46, 41, {}}}); // onto a man of its own
    const auto out = Sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<DxpGameEnd>(out[0]).reason, 0);
    player->OnMessage(DxpGameEnd{0, 1});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].score, 0);
    EXPECT_NE(records[0].reason.find("is not legal here"), std::string::npos) << records[0].reason;
    EXPECT_TRUE(player->PeerDone());

    DxpPlayer other(
        engine, {}, [](const DxpMessage&) {}, [](const DxpGameRecord&) {}, [](const std::string&) {});
    other.RequestGame(0, std::nullopt, 5);
    other.OnMessage(DxpGameAccept{"peer", 2});
    EXPECT_FALSE(other.Playing());
    EXPECT_TRUE(other.PeerDone());
}

TEST_F(DxpPlayerTest, ATakeBackGoesToTheMoveAskedForAndThePlayerMovesAgain) {
    player->RequestGame(0, std::nullopt, 5);
    Sent();
    player->OnMessage(DxpGameAccept{"peer", 0});
    ASSERT_EQ(Sent().size(), 1u); // white's move 1
    player->OnMessage(DxpMove{0, SquareMove{19, 23, {}}});
    const auto reply = Sent();
    ASSERT_EQ(reply.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<DxpMove>(reply[0])); // 19-23 is legal after any first move
    // Back to move 1, white to move: both moves go, and white moves again.
    player->OnMessage(DxpBackRequest{1, 0});
    const auto out = Sent();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::get<DxpBackAccept>(out[0]).code, 0);
    CDraughtsRules rules(Dimension10x10());
    Snapshot start;
    Dimension10x10().SetInitialPosition(start);
    EXPECT_TRUE(MatchLegalMove(rules, start, 0, std::get<DxpMove>(out[1]).move));
    // A move number the game has not reached is refused.
    player->OnMessage(DxpBackRequest{40, 0});
    const auto refused = Sent();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(std::get<DxpBackAccept>(refused[0]).code, 2);
}

} // namespace
} // namespace tavlero::engine_program
