// Whole games at a real server: played out against the bot to the result dialog with the server's
// scores, and ended by resignation, by the clock and by an agreed draw.

#include "model/result_headline.h"
#include "protocol/game_messages.h"
#include "records/resume_manager.h"
#include "table/button_ids.h"
#include "table/dialog_result.h"
#include "table/ports/table_objects.h"
#include "tests/table_e2e/e2e_fixture.h"

#include <QDir>

namespace tavlero::test {
namespace {

using Values = std::array<std::int32_t, 5>;

// Row of a seat as the server stored it: this game's points and the totals.
Values StoredRow(ServerProcess& server, std::uint32_t user, std::int32_t points) {
    const auto totals = server.Totals(user);
    if (!totals) {
        return {};
    }
    return {points, (*totals)[0], (*totals)[1], (*totals)[2], (*totals)[3]};
}

TEST_F(TableE2e, AWholeGameAgainstTheBotEndsInTheResultDialogWithTheServersScores) {
    SeatBot({"--draw-after", "-1", "--seed", "5"});
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    CDialogResult* result = nullptr;
    for (int plies = 0; plies < 600 && result == nullptr; ++plies) {
        ASSERT_TRUE(client->Until([&] { return client->MyTurn() || !client->Open<CDialogResult>().empty(); }))
            << "the game stopped after " << client->Board().GetPosition().GetMoveCount() << " moves";
        const auto open = client->Open<CDialogResult>();
        result = open.empty() ? nullptr : open.front();
        if (result == nullptr) {
            ASSERT_TRUE(client->PlayMove());
        }
    }
    ASSERT_NE(result, nullptr) << "no result after 600 moves";

    // The rows are the server's: this game's points and the totals it stored.
    const Values mine = result->Rows()[0].values;
    const Values theirs = result->Rows()[1].values;
    EXPECT_EQ(result->Rows()[0].name, "小明");
    EXPECT_EQ(result->Rows()[1].name, "小红");
    EXPECT_EQ(mine[0], -theirs[0]);
    EXPECT_EQ(mine[2] + mine[3] + mine[4], 1);
    EXPECT_EQ(mine, StoredRow(*server, kMing.id, mine[0]));
    EXPECT_EQ(theirs, StoredRow(*server, kHong.id, theirs[0]));

    // The headline names the winner, or tells the draw.
    const ResultMemory& r = client->Board().Flow().LastResult();
    EXPECT_EQ(result->Headline(), ResultHeadline(r.winnerSeat, r.reason, client->Ports().Seats()));
    EXPECT_FALSE(result->Headline().isEmpty());
    if (mine[0] == 1) {
        EXPECT_EQ(result->Headline(), "小明[ming]胜利！");
    } else if (mine[0] == -1) {
        EXPECT_EQ(result->Headline(), "小红[hong]胜利！");
    }

    // The finished game was saved as a record with every move.
    const QStringList records = QDir(DefaultSaveFolder()).entryList({"*.dra"}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    const RecordResult<GameRecord> saved =
        CResumeManager({1, {}}, client->Context(), client->Objects().players, client->Objects().clockSettings)
            .LoadRecord(DefaultSaveFolder() + records[0]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->moves, client->Board().GetPosition().Moves());
}

TEST_F(TableE2e, ResignationLosesTheGame) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(6));
    ASSERT_TRUE(client->Buttons().IsButtonEnabled(button::kResign)) << "认输 from move 6";
    client->Prompter().answerBox(platform::Answer::No);
    client->PressButton(button::kResign);
    EXPECT_EQ(client->Prompter().prompts().back().text, "您确定要认输么？");
    client->Prompter().answerBox(platform::Answer::Yes);
    client->PressButton(button::kResign);
    CDialogResult* result = client->WaitFor<CDialogResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Headline(), "小明[ming]中途认输！");
    EXPECT_EQ(result->Rows()[0].values, (Values{-1, -1, 0, 1, 0}));
    EXPECT_EQ(result->Rows()[1].values, (Values{1, 1, 1, 0, 0}));
    // The other player heard the resignation once: the "No" sent nothing.
    int results = 0;
    for (const ServerMessage& m : peer->Received()) {
        results += m.type == MSG_GAME_RESULT;
    }
    EXPECT_EQ(results, 1);
}

TEST_F(TableE2e, LossOnTimeAgainstTheClock) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(2));
    // The table's own clock runs out while the local player thinks.
    client->Advance((kE2eMoveTime + 2) * 1000);
    CDialogResult* result = client->WaitFor<CDialogResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Headline(), "小明[ming]超时判输！");
    EXPECT_EQ(result->Rows()[0].values[0], -1);
    const auto claim = peer->Expect(MSG_GAME_RESULT);
    ASSERT_TRUE(claim);
    const auto expected = ResultRecord{kMing.seat, 1, kHong.seat, 7}.Encode();
    EXPECT_EQ(claim->body, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

} // namespace
} // namespace tavlero::test
