// The bot against the server: whole games, and its answers to a scripted opponent.
#include "bot/bot_client.h"
#include "engine/engine.h"
#include "platform/gbk.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "rules/result_reason.h"
#include "tests/server/server_fixture.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class BotPlayTest : public ServerFixture {
protected:
    std::unique_ptr<bot::BotClient> Bot(std::uint32_t user, std::int16_t seat, int games,
                                        std::uint64_t seed) {
        if (!m_core) {
            StartServer({});
        }
        bot::BotOptions options;
        options.port = m_port;
        options.userId = user;
        options.table = kTable;
        options.seat = seat;
        options.games = games;
        options.seed = seed;
        options.depth = 2;
        options.hashMegabytes = 1;
        options.protocol = TestProtocol();
        return std::make_unique<bot::BotClient>(options);
    }
};

// A game between bots lasts a few hundred moves at most; this is far more than it needs.
constexpr int kGameWaitMs = 60000;

// Runs the event loop until `done` holds, checking whenever a bot finishes, or until the deadline.
// (qWaitFor pauses between its checks, which would stretch a game of many moves.)
bool RunUntil(const std::function<bool()>& done, QEventLoop& loop) {
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kGameWaitMs);
    while (!done() && deadline.isActive()) {
        loop.exec();
    }
    return done();
}

TEST_F(BotPlayTest, TwoBotsPlayTheirGamesToTheEndAndTheScoresAreStored) {
    auto white = Bot(kAlice, 0, 2, 1);
    auto black = Bot(kBob, 1, 2, 2);
    std::optional<int> whiteCode;
    std::optional<int> blackCode;
    QEventLoop loop;
    white->OnFinished([&](int code) {
        whiteCode = code;
        loop.quit();
    });
    black->OnFinished([&](int code) {
        blackCode = code;
        loop.quit();
    });
    white->Start();
    black->Start();
    ASSERT_TRUE(RunUntil([&] { return whiteCode && blackCode; }, loop));
    EXPECT_EQ(*whiteCode, 0) << white->Error().toStdString();
    EXPECT_EQ(*blackCode, 0) << black->Error().toStdString();
    EXPECT_EQ(white->GamesPlayed(), 2);
    EXPECT_EQ(black->GamesPlayed(), 2);

    EXPECT_EQ(m_store->GameCount(), 2);
    const auto alice = m_store->Find(kAlice);
    const auto bob = m_store->Find(kBob);
    EXPECT_EQ(alice->winnum + alice->losenum + alice->equalnum, 2);
    EXPECT_EQ(alice->winnum, bob->losenum);
    EXPECT_EQ(alice->equalnum, bob->equalnum);
    EXPECT_EQ(alice->gamescore + bob->gamescore, 0);
    EXPECT_FALSE(m_log.Contains(QStringLiteral("refused")))
        << "a bot sent something the table would not take";
}

TEST_F(BotPlayTest, TheBotAnswersByItsPolicy) {
    auto bob = Bot(kBob, 1, 1, 3);
    std::optional<int> code;
    bob->OnFinished([&](int c) { code = c; });
    bob->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_core->ConnectionCount() == 1; }, kWaitMs));
    auto alice = Seat(kAlice, 0);

    // It answers the reset and starts once the settings are there.
    ASSERT_TRUE(alice->Expect(MSG_TABLE_RESET));
    alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    ASSERT_TRUE(alice->Expect(MSG_GAME_SETTINGS));
    const auto started = alice->Expect(MSG_START);
    ASSERT_TRUE(started);
    EXPECT_EQ(*StartRequest::Decode(started->body), (StartRequest{1, 1}));
    alice->SendRecord(MSG_START, StartRequest{0, 1});
    ASSERT_TRUE(alice->Expect(MSG_GAME_BEGIN));

    // It replies to a move with a legal move of its side.
    alice->SendMove(Move(32, 28, 0, 1));
    ASSERT_TRUE(alice->Expect(MSG_MOVE));
    const auto reply = alice->Expect(MSG_MOVE);
    ASSERT_TRUE(reply);
    const auto move = MoveWireRecord::Decode(reply->body);
    EXPECT_EQ(move->move.side, 1);
    EXPECT_EQ(move->move.moveNumber, 1);

    // Take-backs are refused, and so is a draw this early.
    alice->SendRecord(MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
    const auto takeBack = alice->Expect(MSG_TAKEBACK_REPLY);
    ASSERT_TRUE(takeBack);
    EXPECT_EQ(*TakeBackReply::Decode(takeBack->body), (TakeBackReply{0, 1, 1, 0}));
    alice->SendRecord(MSG_DRAW_OFFER, DrawOffer{0, 2, 0});
    const auto draw = alice->Expect(MSG_DRAW_REPLY);
    ASSERT_TRUE(draw);
    EXPECT_EQ(DrawReply::Decode(draw->body)->agree, 0);

    // After its one game it leaves, which ends the table.
    alice->SendRecord(MSG_GAME_RESULT, ResultRecord{0, kResultKindWin, 1, reason::kResigned});
    ASSERT_TRUE(alice->Expect(MSG_GAME_SCORE));
    const auto quit = alice->Expect(MSG_QUIT);
    ASSERT_TRUE(quit);
    EXPECT_EQ(*QuitRecord::Decode(quit->body), (QuitRecord{kBob, 0, 1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return code.has_value(); }, kWaitMs));
    EXPECT_EQ(*code, 0) << bob->Error().toStdString();
}

TEST_F(BotPlayTest, TheBotAnswersTheFirstChatLineOfAGameOnce) {
    auto bob = Bot(kBob, 1, 1, 3);
    bob->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_core->ConnectionCount() == 1; }, kWaitMs));
    auto alice = Seat(kAlice, 0);
    alice->SendChat(kAlice, "alice-nick(alice)" + ToGbk(QStringLiteral("说：你好")));
    ASSERT_TRUE(alice->Expect(MSG_CHAT)); // her own line back
    const auto answer = alice->Expect(MSG_CHAT);
    ASSERT_TRUE(answer);
    const auto chat = ChatBody::Decode(answer->body);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->senderId, kBob);
    EXPECT_EQ(chat->seatno, 1);
    EXPECT_EQ(chat->watchno, -1);
    EXPECT_EQ(FromGbk(chat->text), QStringLiteral("bob-nick(bob)说：你好！祝你好运。我是机器人，等级 5。"));
    // A second line gets no answer in the same game.
    alice->SendChat(kAlice, "again");
    ASSERT_TRUE(alice->Expect(MSG_CHAT));
    EXPECT_FALSE(alice->Expect(MSG_CHAT, 300));
}

// A bot whose line went logs in to its kept seat again and plays on from the position the server
// restores, its turn or not.
TEST_F(BotPlayTest, TheBotGoesOnFromTheRestoredGame) {
    auto bob = Bot(kBob, 1, 1, 3);
    bob->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_core->ConnectionCount() == 1; }, kWaitMs));
    auto alice = Seat(kAlice, 0);
    ASSERT_TRUE(alice->Expect(MSG_TABLE_RESET));
    alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    ASSERT_TRUE(alice->Expect(MSG_START));
    alice->SendRecord(MSG_START, StartRequest{0, 1});
    ASSERT_TRUE(alice->Expect(MSG_GAME_BEGIN));

    engine::Engine searcher(GetDimension(0), 1);
    const auto aliceMoves = [&] {
        const auto& game = m_core->FindTable(kTable)->Game();
        const engine::Move chosen = searcher.Think(game.Position(), 0, engine::Limits{0, 0, 1}).best;
        ASSERT_NE(chosen.from, 0);
        alice->SendMove(Move(chosen.from, chosen.to, 0, static_cast<std::int16_t>(game.MoveCount() / 2 + 1),
                             chosen.routeIndex));
        ASSERT_TRUE(alice->Expect(MSG_MOVE));
    };
    const auto botReplies = [&](std::int16_t number) {
        const auto reply = alice->Expect(MSG_MOVE);
        ASSERT_TRUE(reply) << "no move of the bot's for move " << number;
        const auto move = MoveWireRecord::Decode(reply->body);
        EXPECT_EQ(move->move.side, 1);
        EXPECT_EQ(move->move.moveNumber, number);
    };
    aliceMoves();
    botReplies(1);

    // The bot's line goes; Alice moves meanwhile; the bot comes back on its turn.
    bob.reset();
    ASSERT_TRUE(alice->Expect(MSG_PERSON_DISCONNECTED));
    aliceMoves();
    auto again = Bot(kBob, 1, 1, 4);
    again->Start();
    botReplies(2);
    aliceMoves();
    botReplies(3);
    EXPECT_EQ(m_core->FindTable(kTable)->Game().MoveCount(), 6);
    EXPECT_FALSE(m_log.Contains(QStringLiteral("refused"))) << "the bot sent what the table would not take";
}

TEST(BotPolicy, DrawsAreAcceptedOnlyAfterTheGivenMove) {
    bot::BotPolicy policy;
    EXPECT_FALSE(policy.AcceptsDrawAt(40));
    EXPECT_TRUE(policy.AcceptsDrawAt(41));
    policy.acceptDrawAfterMove = -1;
    EXPECT_FALSE(policy.AcceptsDrawAt(400));
}

} // namespace
} // namespace tavlero::test
