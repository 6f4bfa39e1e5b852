// Adjourning and resuming at a real server, and a game restored after the connection was lost: the
// adjournment saved with its index entry, the resumed game replayed to its stored position, and the
// restore bringing the table back to the server's position, each followed by a move that the server
// takes.

#include "platform/gbk.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "records/resume_manager.h"
#include "table/button_ids.h"
#include "table/negotiation_dialog.h"
#include "table/ports/table_objects.h"
#include "tests/table_e2e/e2e_fixture.h"

#include <QFile>
#include <algorithm>

namespace tavlero::test {
namespace {

int MovesReceived(const InboxWindow& inbox) {
    return static_cast<int>(std::count(inbox.types.begin(), inbox.types.end(), MSG_MOVE));
}

TEST_F(TableE2e, AdjournmentSavedWithItsIndexEntryThenResumedToItsStoredPosition) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(3));
    const std::vector<MoveRecord> played = client->Board().GetPosition().Moves();
    ASSERT_EQ(played.size(), 6u);

    // The other player asks to adjourn and go on with the next game.
    peer->SendRecord(MSG_ADJOURN_REQUEST,
                     AdjournRequest{kHong.seat, client->Board().GetPosition().GetMoveNumber(), 0});
    CDialogResumeExit* adjourn = client->WaitFor<CDialogResumeExit>();
    ASSERT_NE(adjourn, nullptr);
    EXPECT_EQ(adjourn->ShownText(), "对方请求封盘进入下一局，你同意么？");
    client->Click(*adjourn->Buttons()[0]);
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kWaiting; }));

    const TableObjects objects = client->Objects();
    CResumeManager index({1, {}}, client->Context(), objects.players, objects.clockSettings);
    index.LoadIndex();
    ASSERT_EQ(index.Entries().size(), 1u);
    const QString path = index.Entries()[0].recordPath;
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    const RecordResult<GameRecord> stored = index.LoadRecord(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->moves, played);
    EXPECT_EQ(stored->userIds, (std::array<std::uint32_t, 2>{kMing.id, kHong.id}));
    EXPECT_TRUE(peer->Expect(MSG_TABLE_RESET)) << "the next game is set up";

    // The other player asks to resume the adjourned game; the table agrees and replays it.
    ResumeRequest resume;
    resume.header.requesterSeat = kHong.seat;
    resume.header.userId = {kMing.id, kHong.id};
    resume.header.side = {0, 1};
    resume.header.TotalTime = 1800;
    resume.header.MoveTime = kE2eMoveTime;
    resume.header.MoveAllowance = 10;
    resume.moves = stored->moves;
    const auto body = resume.Encode();
    ASSERT_TRUE(body);
    peer->Send(MSG_RESUME_REQUEST, *body);
    CDialogResumeAnswer* answer = client->WaitFor<CDialogResumeAnswer>();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->ShownText(), "小红[1][me:0]请求续盘，你同意么？");
    client->Click(*answer->Buttons()[0]);
    // The position of the adjourned game is still on the board: the replay is seen in the moves that
    // reach the windows again.
    ASSERT_TRUE(client->Until([&] { return MovesReceived(client->Inbox()) == 12; }));
    EXPECT_EQ(client->Board().GetPosition().Moves(), played);
    EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
    EXPECT_EQ(client->Board().GetPosition().Current(), peer->Board().Diagram().Current());
    EXPECT_TRUE(client->Buttons().IsButtonEnabled(button::kSave));

    // And the game goes on from there, in step with the server.
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(1));
    EXPECT_EQ(client->Board().GetPosition().GetMoveCount(), 8);
}

TEST_F(TableE2e, RestoreAfterAReconnectionReplaysTheMoves) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(2));
    // The client moves; then the server drops the line, which stays quiet until the silence watchdog
    // reconnects.
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(5));
    ASSERT_NO_FATAL_FAILURE(DropAtServer());
    client->Advance(CFrameConnection::kSilenceMs);
    EXPECT_TRUE(client->Ports().Host().KeptNotices().contains("正在断线重连，请稍后……"));
    ASSERT_TRUE(client->Until([&] { return client->Context().RestorePhase == 1; })) << "no restore";
    // The server's 661, 663 and the moves after it, 666.
    const std::vector<MessageType>& seen = client->Inbox().types;
    const auto restore = std::find(seen.begin(), seen.end(), MSG_RESTORE_BEGIN);
    ASSERT_NE(restore, seen.end());
    EXPECT_EQ(
        std::vector<MessageType>(restore, restore + 4),
        (std::vector<MessageType>{MSG_RESTORE_BEGIN, MSG_RESTORE_TABLE, MSG_RESTORE_MOVES, MSG_RESTORE_END}));
    EXPECT_EQ(client->Context().ConnectionDown, 0);
    EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
    EXPECT_EQ(client->Board().GetPosition().GetMoveCount(), 5);

    EXPECT_EQ(client->Board().GetPosition().Current(), peer->Board().Diagram().Current());
    EXPECT_FALSE(client->MyTurn());

    // The other player moves, the table answers: both in step with the server.
    PeerMoves();
    ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(7));
    ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 7; }));
    EXPECT_EQ(client->Board().GetPosition().Current(), peer->Board().Diagram().Current());
}

} // namespace
} // namespace tavlero::test
