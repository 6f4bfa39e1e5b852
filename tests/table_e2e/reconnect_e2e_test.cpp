// A reconnection changes nothing the player sees: the server drops the table's line, the table's
// watchdog logs in again, and after the restore the table is as it was before, its clocks on by the time
// the line was down.
#include "model/game_clock.h"
#include "protocol/connection/frame_connection.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/move_wire_record.h"
#include "records/resume_manager.h"
#include "rules/result_reason.h"
#include "table/button_ids.h"
#include "table/dialog_result.h"
#include "table/negotiation_dialog.h"
#include "tests/table_e2e/e2e_fixture.h"
#include "tests/table_e2e/table_snapshot.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace tavlero::test {
namespace {

constexpr int kSilenceSeconds = CFrameConnection::kSilenceMs / 1000;

int Count(const InboxWindow& inbox, MessageType type) {
    return static_cast<int>(std::count(inbox.types.begin(), inbox.types.end(), type));
}

// The last move the other player was relayed.
std::optional<MoveRecord> LastMoveRelayed(const ProtocolPeer& peer) {
    std::optional<MoveRecord> last;
    for (const ServerMessage& m : peer.Received()) {
        if (m.type == MSG_MOVE) {
            if (const auto wire = MoveWireRecord::Decode(m.body)) {
                last = wire->move;
            }
        }
    }
    return last;
}

class ReconnectE2e : public TableE2e {
protected:
    // A move outlasts the time the table waits on a silent line.
    ReconnectE2e() { moveTimeSetting = 120; }

    // The server drops the line; the table logs in again when it has heard nothing for its silence
    // limit, `quietSoFar` seconds of which have passed already, and is restored. No more time passes
    // at the table until the restore is done.
    void Reconnect(int quietSoFar) {
        const int restores = Count(client->Inbox(), MSG_RESTORE_END);
        ASSERT_NO_FATAL_FAILURE(DropAtServer());
        client->Advance(CFrameConnection::kSilenceMs - quietSoFar * 1000);
        ASSERT_TRUE(client->Until([&] { return Count(client->Inbox(), MSG_RESTORE_END) > restores; }))
            << "no restore";
        ASSERT_TRUE(client->Until([&] { return client->Context().RestorePhase == 1; }));
        ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == moves; }))
            << "the restored moves were not replayed";
    }

    // Reconnects, and once `settled` holds the table is the one before, the time the line was down
    // later.
    void ExpectUnchangedByAReconnection(
        int quietSoFar = 0, const std::function<bool()>& settled = [] { return true; }) {
        const TableSnapshot before = SnapshotOf(*client);
        moves = client->Board().GetPosition().GetMoveCount();
        const int logins = Logins();
        ASSERT_NO_FATAL_FAILURE(Reconnect(quietSoFar));
        ASSERT_TRUE(client->Until(settled));
        EXPECT_EQ(Logins(), logins + 1);
        EXPECT_EQ(SnapshotOf(*client), Later(before, kSilenceSeconds - quietSoFar));
    }

    // A game with the peer, nine moves in; the peer is to move.
    void NineMovesInTheOtherPlayerToMove() {
        ASSERT_NO_FATAL_FAILURE(SeatPeer());
        ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
        ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
        ASSERT_TRUE(client->PlayMove());
        ASSERT_TRUE(peer->WaitForMoves(9));
        ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 9; }));
    }

    int moves = 0;
};

// The other player pressed "开始" before the line went: after the restore the table still knows it, and
// when the local player starts, the game's buttons are the game's.
TEST_F(ReconnectE2e, BeforeTheStart) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    client->Connect(port);
    ASSERT_TRUE(peer->Expect(MSG_TABLE_RESET));
    peer->SendRecord(MSG_RESET_ACK, ResetAck{kHong.seat, 1});
    ASSERT_TRUE(peer->Expect(MSG_GAME_SETTINGS));
    peer->SendRecord(MSG_START, StartRequest{kHong.seat, 1});
    ASSERT_TRUE(client->Until([&] { return client->Inbox().Has(MSG_START); }));
    EXPECT_TRUE(client->Buttons().IsButtonEnabled(button::kStart));

    ASSERT_NO_FATAL_FAILURE(ExpectUnchangedByAReconnection(0, [&] {
        return Count(client->Inbox(), MSG_START) == 2;
    })) << "the other player's start was not told again";

    client->PressButton(button::kStart);
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kPlaying; }));
    ASSERT_TRUE(client->Until([&] { return !client->Buttons().IsButtonEnabled(button::kSwap); }));
    EXPECT_TRUE(client->Buttons().IsButtonEnabled(button::kSave));
    EXPECT_TRUE(client->Buttons().IsButtonEnabled(button::kRecord));
    EXPECT_FALSE(client->Buttons().IsButtonEnabled(button::kStart));
}

// The other player asked for a swap before the line went: after the restore the swap dialog is open
// again, once, and the local player's agreement swaps the colours of the game that begins.
TEST_F(ReconnectE2e, BeforeTheStartASwapAsked) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    client->Connect(port);
    ASSERT_TRUE(peer->Expect(MSG_TABLE_RESET));
    peer->SendRecord(MSG_RESET_ACK, ResetAck{kHong.seat, 1});
    ASSERT_TRUE(peer->Expect(MSG_GAME_SETTINGS));
    peer->SendRecord(MSG_SWAP_REQUEST, SwapRequest{kHong.seat, kMing.seat});
    ASSERT_NE(client->WaitFor<CDialogExchange>(), nullptr);
    const auto dialogs = [&] { return client->Open<CNegotiationDialog>().size(); };
    ASSERT_EQ(dialogs(), 1u);

    ASSERT_NO_FATAL_FAILURE(ExpectUnchangedByAReconnection(0, [&] { return dialogs() == 1; }))
        << "the swap was not asked again";

    const auto asked = client->Open<CDialogExchange>();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_FALSE(asked.front()->RequestMode());
    client->Click(*asked.front()->Buttons()[0]);
    const std::optional<ServerMessage> answer = peer->Expect(MSG_SWAP_REPLY);
    ASSERT_TRUE(answer) << "the other player heard no answer";
    EXPECT_EQ(*SwapReply::Decode(answer->body), (SwapReply{kMing.seat, 1, kHong.seat}));
    ASSERT_TRUE(client->Until([&] { return client->Ports().Seats().FirstMoveSeat() == kHong.seat; }));

    peer->SendRecord(MSG_START, StartRequest{kHong.seat, 1});
    ASSERT_TRUE(client->Until([&] { return client->Buttons().IsButtonEnabled(button::kStart); }));
    client->PressButton(button::kStart);
    const std::optional<ServerMessage> begin = peer->Expect(MSG_GAME_BEGIN);
    ASSERT_TRUE(begin);
    EXPECT_EQ(GameBegin::Decode(begin->body)->firstSeat, kHong.seat) << "the server did not swap the colours";
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kPlaying; }));
    EXPECT_FALSE(client->MyTurn());
}

// Mid-game, with the other player thinking: his move clock goes on from where it was, nothing more is
// charged to anybody, and the game goes on.
TEST_F(ReconnectE2e, MidGameTheOtherPlayerToMove) {
    ASSERT_NO_FATAL_FAILURE(NineMovesInTheOtherPlayerToMove());
    client->Advance(7000);
    const GameClock& clock = client->Model().Clock();
    const std::int16_t usedTop = clock.Top().usedTime;
    const std::int16_t usedBottom = clock.Bottom().usedTime;
    ASSERT_FALSE(client->MyTurn());

    ASSERT_NO_FATAL_FAILURE(ExpectUnchangedByAReconnection(7));
    EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
    EXPECT_EQ(clock.Top().usedTime, usedTop);
    EXPECT_EQ(clock.Bottom().usedTime, usedBottom);
    EXPECT_EQ(client->Model().ClockSettings().GetElapsed(), kSilenceSeconds);

    PeerMoves();
    ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(11));
}

// The local player's move in progress: its clock goes on from where it was, and when he moves, the move
// carries all the time spent on it and is charged once, with nothing charged at the restore.
TEST_F(ReconnectE2e, MidGameTheLocalPlayerToMove) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
    client->Advance(10000);
    const GameClock& clock = client->Model().Clock();
    const std::int16_t usedBottom = clock.Bottom().usedTime;
    const std::int16_t usedTop = clock.Top().usedTime;
    ASSERT_TRUE(client->MyTurn());

    ASSERT_NO_FATAL_FAILURE(ExpectUnchangedByAReconnection(10));
    EXPECT_EQ(clock.Bottom().usedTime, usedBottom) << "the move in progress was charged at the restore";
    EXPECT_EQ(clock.Top().usedTime, usedTop);

    client->Advance(3000);
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(9));
    const std::optional<MoveRecord> sent = LastMoveRelayed(*peer);
    ASSERT_TRUE(sent);
    const int spent = kSilenceSeconds + 3;
    EXPECT_EQ(sent->clock, spent);
    ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 9; }));
    EXPECT_EQ(clock.Bottom().usedTime, usedBottom + spent - client->Model().ClockSettings().MoveAllowance);
}

// A request waiting for an answer when the line went is still waiting after the restore: the dialog
// that asks it is open again (the one before ran out of time while the line was down), and the answer
// reaches the other player; a request of the local player's own is answered after the restore.
TEST_F(ReconnectE2e, DuringANegotiation) {
    struct Case {
        const char* name;
        MessageType request; // what the other player asks, or 0: the local player offers a draw
        MessageType answer;  // what the other player hears of the answer
    } const cases[] = {
        {"draw offer", MSG_DRAW_OFFER, MSG_DRAW_REPLY},
        {"take-back request", MSG_TAKEBACK_REQUEST, MSG_TAKEBACK_REPLY},
        {"adjourn request", MSG_ADJOURN_REQUEST, MSG_ADJOURN_REPLY},
        {"exit request", MSG_EXIT_REQUEST, MSG_EXIT_REFUSED},
        {"the local player's draw offer", MessageType{}, MSG_DRAW_REPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) { // a fresh table for each case
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(SeatPeer());
        ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
        ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
        const std::int16_t moveNumber = client->Board().GetPosition().GetMoveNumber();
        if (c.request == MessageType{}) {
            client->PressButton(button::kDraw);
            CDialogPeace* offer = client->WaitFor<CDialogPeace>();
            ASSERT_NE(offer, nullptr);
            client->Click(*offer->Buttons()[0]);
            ASSERT_TRUE(peer->Expect(MSG_DRAW_OFFER));
        } else {
            // The other player asks on his own move.
            ASSERT_TRUE(client->PlayMove());
            ASSERT_TRUE(peer->WaitForMoves(9));
            ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 9; }));
            if (c.request == MSG_DRAW_OFFER) {
                peer->SendRecord(c.request, DrawOffer{kHong.seat, moveNumber, 0});
            } else if (c.request == MSG_TAKEBACK_REQUEST) {
                peer->SendRecord(c.request, TakeBackRequest{kHong.seat, 1, 1});
            } else if (c.request == MSG_EXIT_REQUEST) {
                peer->SendRecord(c.request, ExitRequest{kHong.id, kHong.seat, 1});
            } else {
                peer->SendRecord(c.request, AdjournRequest{kHong.seat, moveNumber, 0});
            }
            ASSERT_TRUE(client->Until([&] { return !client->Open<CNegotiationDialog>().empty(); }));
        }
        const auto dialogs = [&] { return client->Open<CNegotiationDialog>().size(); };
        const std::size_t open = dialogs();

        ASSERT_NO_FATAL_FAILURE(ExpectUnchangedByAReconnection(0, [&] { return dialogs() == open; }));

        // The answer: the local player refuses, or the other player does.
        if (c.request == MessageType{}) {
            peer->SendRecord(MSG_DRAW_REPLY, DrawReply{kHong.seat, moveNumber, 0});
            ASSERT_TRUE(client->Until([&] {
                const auto notices = client->Open<CDialogInformation>();
                return std::any_of(notices.begin(), notices.end(), [](CDialogInformation* d) {
                    return d->ShownText().endsWith(QStringLiteral("对方不同意和棋！"));
                });
            })) << "the refusal did not reach the table";
        } else {
            const auto asked = client->Open<CNegotiationDialog>();
            ASSERT_EQ(asked.size(), 1u);
            ASSERT_FALSE(asked.front()->RequestMode());
            client->Click(*asked.front()->Buttons()[1]);
            const std::optional<ServerMessage> answer = peer->Expect(c.answer);
            ASSERT_TRUE(answer) << "the other player heard no answer";
        }
        EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
    }
}

// The local player asks, the line goes, and the other player says no while it is down: back at the
// table, the player is told the refusal, once, and the table goes on as before his request.
TEST_F(ReconnectE2e, ARefusalWhileTheLineIsDown) {
    struct Case {
        const char* name;
        bool playing; // a take-back during the game, or a swap before the start
        const char* notice;
    } const cases[] = {
        {"take-back", true, "对方不同意悔棋！"},
        {"swap", false, "对方不同意交换！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) { // a fresh table for each case
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(SeatPeer());
        if (c.playing) {
            ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
            ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
            ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
            client->PressButton(button::kTakeBack);
            CDialogBackPace* ask = client->WaitFor<CDialogBackPace>();
            ASSERT_NE(ask, nullptr);
            client->Click(*ask->Buttons()[0]);
        } else {
            client->Connect(port);
            ASSERT_TRUE(peer->Expect(MSG_TABLE_RESET));
            peer->SendRecord(MSG_RESET_ACK, ResetAck{kHong.seat, 1});
            ASSERT_TRUE(peer->Expect(MSG_GAME_SETTINGS));
            ASSERT_TRUE(client->Until([&] { return client->Buttons().IsButtonEnabled(button::kSwap); }));
            client->PressButton(button::kSwap);
            CDialogExchange* ask = client->WaitFor<CDialogExchange>();
            ASSERT_NE(ask, nullptr);
            client->Click(*ask->Buttons()[0]);
        }
        const std::optional<ServerMessage> request =
            peer->Expect(c.playing ? MSG_TAKEBACK_REQUEST : MSG_SWAP_REQUEST);
        ASSERT_TRUE(request);
        const std::vector<MoveRecord> played = client->Board().GetPosition().Moves();
        const int logins = Logins();

        ASSERT_NO_FATAL_FAILURE(DropAtServer());
        if (c.playing) {
            const TakeBackRequest asked = *TakeBackRequest::Decode(request->body);
            peer->SendRecord(MSG_TAKEBACK_REPLY, TakeBackReply{asked.requester, asked.count, asked.third, 0});
            ASSERT_TRUE(peer->Expect(MSG_TAKEBACK_REPLY)); // the server has taken it
        } else {
            peer->SendRecord(MSG_SWAP_REPLY, SwapReply{kHong.seat, 0, 0});
            ASSERT_TRUE(peer->Expect(MSG_SWAP_REPLY));
        }
        client->Advance(CFrameConnection::kSilenceMs);

        const auto told = [&] {
            const auto notices = client->Open<CDialogInformation>();
            return std::count_if(notices.begin(), notices.end(), [&](CDialogInformation* d) {
                return d->ShownText().endsWith(QString::fromUtf8(c.notice));
            });
        };
        if (!client->Until([&] { return told() > 0; })) {
            ADD_FAILURE() << "the refusal did not reach the table";
            continue;
        }
        EXPECT_EQ(Logins(), logins + 1);
        ASSERT_TRUE(client->Until([&] { return client->Context().RestorePhase == 1; }));
        EXPECT_EQ(told(), 1);
        EXPECT_EQ(client->Board().GetPosition().Moves(), played);
        EXPECT_EQ(client->Ports().Seats().FirstMoveSeat(), kMing.seat);
        if (c.playing) {
            EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
            ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
            ASSERT_TRUE(client->PlayMove()); // and the game goes on
            ASSERT_TRUE(peer->WaitForMoves(static_cast<int>(played.size()) + 1));
        } else {
            ASSERT_TRUE(client->Until([&] { return client->Buttons().IsButtonEnabled(button::kStart); }));
        }
    }
}

// The local seat asks to adjourn on the other player's move (the table has no control for it: the request
// goes out on its line as another client's would) and the line goes; the other player moves and agrees
// while it is down. Back at the table, the adjourned game is saved with its index entry, every move in
// it, the one made while the line was down included, as the other player has it; and the table is
// offered the next game.
TEST_F(ReconnectE2e, AnAdjournmentAgreedWhileTheLineIsDown) {
    ASSERT_NO_FATAL_FAILURE(NineMovesInTheOtherPlayerToMove());
    const std::int16_t moveNumber = client->Board().GetPosition().GetMoveNumber();
    client->Ports().Outgoing().SendRecord(MSG_ADJOURN_REQUEST, AdjournRequest{kMing.seat, moveNumber, 0});
    ASSERT_TRUE(peer->Expect(MSG_ADJOURN_REQUEST));

    ASSERT_NO_FATAL_FAILURE(DropAtServer());
    PeerMoves();
    ASSERT_TRUE(peer->WaitForMoves(10));
    peer->SendRecord(MSG_ADJOURN_REPLY, AdjournReply{kHong.seat, moveNumber, 1, 0});
    ASSERT_TRUE(peer->Expect(MSG_ADJOURN_REPLY)); // the server has taken it
    const int logins = Logins();
    const int offers = Count(client->Inbox(), MSG_TABLE_RESET);
    client->Advance(CFrameConnection::kSilenceMs);
    ASSERT_TRUE(client->Until([&] { return Logins() == logins + 1; })) << "the table did not log in again";

    const TableObjects objects = client->Objects();
    CResumeManager index({1, {}}, client->Context(), objects.players, objects.clockSettings);
    const bool saved = client->Until([&] {
        index.LoadIndex();
        return !index.Entries().empty();
    });
    ASSERT_TRUE(saved) << "the adjourned game was not saved";
    ASSERT_TRUE(client->Until([&] { return client->Context().RestorePhase == 1; }));
    ASSERT_EQ(index.Entries().size(), 1u);
    const RecordResult<GameRecord> stored = index.LoadRecord(index.Entries()[0].recordPath);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->moves.size(), 10u);
    EXPECT_EQ(stored->moves, peer->Board().Diagram().Moves());
    EXPECT_EQ(stored->userIds, (std::array<std::uint32_t, 2>{kMing.id, kHong.id}));
    EXPECT_EQ(QDir(DefaultSaveFolder()).entryList({"*.dra"}, QDir::Files).size(), 1);

    ASSERT_TRUE(client->Until([&] { return Count(client->Inbox(), MSG_TABLE_RESET) > offers; }))
        << "the next game was not offered";
    EXPECT_EQ(client->Context().TableState, TableState::kWaiting);
    EXPECT_EQ(client->Board().GetPosition().Moves(), stored->moves); // the adjourned game stays in view
}

// The local player asks to leave the game and the line goes; the other player agrees while it is down,
// and the table ends for him. Back, the table hears how it ended, as he did: it says so, saves the game
// and closes, rather than taking a new table for the old game and waiting in it.
TEST_F(ReconnectE2e, AnExitAgreedWhileTheLineIsDown) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
    client->Ports().Outgoing().SendRecord(MSG_EXIT_REQUEST, ExitRequest{kMing.id, kMing.seat, 1});
    ASSERT_TRUE(peer->Expect(MSG_EXIT_REQUEST));

    ASSERT_NO_FATAL_FAILURE(DropAtServer());
    peer->SendRecord(MSG_EXIT_REPLY, ExitAnswer{kHong.id, kHong.seat, kMing.id, kMing.seat, 0});
    ASSERT_TRUE(peer->Expect(MSG_QUIT)); // the table has ended for him
    client->Advance(CFrameConnection::kSilenceMs);
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kEndedByServer; }))
        << "the table was not told how it ended";
    const QStringList shown = env->prompter().texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("游戏结束！"))) << shown.join('\n').toStdString();
    EXPECT_EQ(QDir(DefaultSaveFolder()).entryList({"*.dra"}, QDir::Files).size(), 1)
        << "the game was not saved";
}

// The game ends while the line is down (the other player resigns): back at the table, the player learns
// how it ended as he would have at the time: the result dialog with the scores, the game saved, the
// final position still on the board.
TEST_F(ReconnectE2e, TheGameEndsWhileTheLineIsDown) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
    const std::vector<MoveRecord> played = client->Board().GetPosition().Moves();

    ASSERT_NO_FATAL_FAILURE(DropAtServer());
    peer->SendRecord(MSG_GAME_RESULT,
                     ResultRecord{kHong.seat, kResultKindWin, kMing.seat, reason::kResigned});
    ASSERT_TRUE(peer->Expect(MSG_GAME_SCORE));
    client->Advance(CFrameConnection::kSilenceMs);

    CDialogResult* result = client->WaitFor<CDialogResult>();
    ASSERT_NE(result, nullptr) << "the table did not learn how the game ended";
    EXPECT_EQ(result->Headline(), "小红[hong]中途认输！");
    EXPECT_EQ(result->Rows()[0].values[0], 1);
    EXPECT_EQ(result->Rows()[1].values[0], -1);
    EXPECT_NE(client->Context().TableState, TableState::kPlaying);
    EXPECT_EQ(client->Board().GetPosition().Moves(), played);
    const QStringList records = QDir(DefaultSaveFolder()).entryList({"*.dra"}, QDir::Files);
    EXPECT_EQ(records.size(), 1) << "the finished game was not saved";
}

} // namespace
} // namespace tavlero::test
