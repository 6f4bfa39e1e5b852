// One connection that sends chat lines and magic actions without pause gets its share of each turn of
// the server's loop and no more: another table's moves go through while its flood is still being read,
// and its lines beyond the limit reach nobody.
#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "tests/server/game_fixture.h"

#include <QtTest/QTest>
#include <sys/socket.h>

namespace tavlero::test {
namespace {

class FairnessTest : public GameFixture {};

TEST_F(FairnessTest, AFloodOfChatLinesAtOneTableDoesNotHoldUpTheMovesAtAnother) {
    // A share of about ten lines a turn, so that a turn's share is far less than one read from the
    // kernel brings in.
    StartServer({}, 4096);
    ToPlaying();
    auto flooder = Seat(kDave, 0, 2);
    ASSERT_TRUE(flooder);
    // Chat lines and magic actions, written into the kernel before the server's loop runs again: all of
    // them are there to be read in its next turn, more than one turn's share.
    const std::string line(400, 'x');
    ChatBody chat;
    chat.senderId = kDave;
    chat.watchno = -1;
    chat.fontFace = "SimSun";
    chat.text = line;
    MagicActionRecord action;
    action.typeIndex = 1;
    action.actionId = 106;
    action.senderId = kDave;
    action.receiverId = kDave;
    action.text = line;
    const int big = 4 * 1024 * 1024;
    setsockopt(static_cast<int>(flooder->Descriptor()), SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    const std::uint64_t readBefore = m_core->Stats().messagesRead;
    std::uint64_t queued = 0;
    for (bool room = true; room && queued < 3000; ++queued) {
        const auto frame = queued % 2 == 0 ? flooder->Frame(MSG_CHAT, chat.Encode())
                                           : flooder->Frame(MSG_MAGIC_ACTION, action.Encode());
        const std::size_t written = flooder->WriteWhatFits(frame);
        if (written < frame.size()) {
            room = false;
            flooder->SendRaw(std::span(frame).subspan(written)); // the rest of this one, after it
        }
    }
    ASSERT_GT(queued, 1000u) << "the kernel took too little to show anything";
    m_alice->SendMove(Move(32, 28, 0, 1));
    ASSERT_TRUE(m_bob->Expect(MSG_MOVE));
    const std::uint64_t floodRead = m_core->Stats().messagesRead - readBefore;
    EXPECT_LT(floodRead, 100u) << "the move waited for " << floodRead << " of " << queued << " messages";

    // The flood is read to its end all the same, and only the lines within the limit went out.
    const auto read = [&] { return m_core->Stats().messagesRead - readBefore; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return read() >= queued + 1; }, kWaitMs))
        << read() << " of " << queued + 1;
    flooder->Send(MSG_KEEPALIVE, {}); // answered after everything before it
    ASSERT_TRUE(flooder->Expect(MSG_KEEPALIVE));
    int echoed = 0;
    int actions = 0;
    for (const ServerMessage& message : flooder->Inbox()) {
        echoed += message.type == MSG_CHAT ? 1 : 0;
        actions += message.type == MSG_MAGIC_ACTION ? 1 : 0;
    }
    EXPECT_EQ(echoed, server::TableLimits{}.chatLines);
    EXPECT_EQ(actions, 1) << "one magic action, the rest too quick after it";
    EXPECT_TRUE(m_log.Contains(QStringLiteral("too many chat lines")));
    EXPECT_TRUE(flooder->Connected());
    EXPECT_FALSE(m_alice->Has(MSG_CHAT));
}

} // namespace
} // namespace tavlero::test
