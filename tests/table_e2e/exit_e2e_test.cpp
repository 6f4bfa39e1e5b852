// Leaving a game at a real server: the other player's exit request answered at the table, and the
// table's own request (its window closed during the game) answered by the bot, each both ways.

#include "protocol/connection/connection_texts.h"
#include "protocol/connection_records.h"
#include "records/resume_manager.h"
#include "table/negotiation_dialog.h"
#include "tests/table_e2e/e2e_fixture.h"

#include <QDir>

namespace tavlero::test {
namespace {

int SavedRecords() {
    return static_cast<int>(QDir(DefaultSaveFolder()).entryList({"*.dra"}, QDir::Files).size());
}

TEST_F(TableE2e, TheOtherPlayersExitRequestRefusedAndAgreed) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        if (agree) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(SeatPeer());
        ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
        ASSERT_NO_FATAL_FAILURE(PlayWithPeer(1));
        peer->SendRecord(MSG_EXIT_REQUEST, ExitRequest{kHong.id, kHong.seat, 1});
        CGameCloseDialog* answer = client->WaitFor<CGameCloseDialog>();
        ASSERT_NE(answer, nullptr);
        EXPECT_FALSE(answer->RequestMode());
        EXPECT_EQ(answer->ShownText(), "对方请求退出，你同意么？");
        EXPECT_EQ(answer->CountText(), "30");
        client->Click(*answer->Buttons()[agree ? 0 : 1]);
        if (!agree) {
            const auto refusal = peer->Expect(MSG_EXIT_REFUSED);
            ASSERT_TRUE(refusal);
            EXPECT_EQ(RefusalRecord::Decode(refusal->body)->userId, kHong.id);
            EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
            ASSERT_NO_FATAL_FAILURE(PlayWithPeer(1)); // the game goes on
            EXPECT_FALSE(client->WindowClosed());
            continue;
        }
        // The server ends the table; the game in progress is saved first and the window closes.
        ASSERT_TRUE(client->Until([&] { return client->WindowClosed(); }));
        EXPECT_EQ(client->Context().TableState, TableState::kEndedByServer);
        EXPECT_EQ(SavedRecords(), 1);
        EXPECT_TRUE(peer->Expect(MSG_QUIT));
    }
}

TEST_F(TableE2e, TheTablesExitRequestAnsweredByTheBot) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        if (agree) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(SeatBot({"--exits", agree ? "accept" : "refuse"}));
        ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
        ASSERT_NO_FATAL_FAILURE(PlayWithBot(2));
        // Closing the window during a game asks with the exit dialog; "请求退出" asks the other player.
        client->Prompter().answerDialog(command::kAskLeave);
        client->CloseWindow();
        ASSERT_FALSE(client->Prompter().prompts().empty());
        EXPECT_EQ(client->Prompter().prompts().back().dialogName, "CGameCloseDialog");
        EXPECT_FALSE(client->WindowClosed());
        if (!agree) {
            ASSERT_TRUE(client->Until([&] { return client->Prompter().prompts().size() == 2; }));
            EXPECT_EQ(client->Prompter().prompts().back().dialogName, "CDialogInformation");
            EXPECT_EQ(client->Prompter().prompts().back().text,
                      QString::fromUtf8(connection_text::kDoNotQuitEarly));
            EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
            ASSERT_NO_FATAL_FAILURE(PlayWithBot(1));
            continue;
        }
        ASSERT_TRUE(client->Until([&] { return client->WindowClosed(); }));
        EXPECT_EQ(client->Context().TableState, TableState::kEndedByServer);
        EXPECT_EQ(SavedRecords(), 1);
    }
}

} // namespace
} // namespace tavlero::test
