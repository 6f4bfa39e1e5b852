// Silence, dropped players and their return, on virtual time.
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/record_lists.h"
#include "tests/server/game_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace tavlero::test {
namespace {

class ReconnectTest : public GameFixture {
protected:
    // Virtual time passes while Bob and Carol keep their connections alive and Alice says nothing.
    void PassKeepingOthersAlive(std::int64_t ms) {
        while (ms > 0) {
            // Their last word is never older than one step, so only Alice can fall silent.
            if (m_bob->Connected()) {
                Sync(*m_bob, kBob);
            }
            if (m_carol->Connected()) {
                Sync(*m_carol, kCarol);
            }
            const std::int64_t step = std::min<std::int64_t>(ms, 30000);
            Advance(step);
            ms -= step;
        }
    }

    // A connection logs in to the user's seat; what it is told before it is hung up, if it is.
    std::optional<QuitRecord> LoginTo(std::uint32_t user, std::int16_t seat) {
        ScriptedPeer peer(TestProtocol());
        if (!peer.Connect(m_port)) {
            return std::nullopt;
        }
        peer.Login(user, kTable, seat);
        const auto quit = peer.Expect(MSG_QUIT);
        if (!quit || !peer.WaitClosed()) {
            return std::nullopt;
        }
        const auto record = QuitRecord::Decode(quit->body);
        return record ? std::optional(*record) : std::nullopt;
    }

    // In a game Bob asks to leave and his line goes; Alice agrees, and the table ends for her.
    void ExitAgreedWhileBobIsAway() {
        ToPlaying();
        RelayRecord(*m_bob, MSG_EXIT_REQUEST, ExitRequest{kBob, 1, 1});
        m_bob->Abort();
        ASSERT_TRUE(m_alice->Expect(MSG_PERSON_DISCONNECTED));
        m_alice->SendRecord(MSG_EXIT_REPLY, ExitAnswer{kAlice, 0, kBob, 1, 0});
        const auto ended = m_alice->Expect(MSG_QUIT);
        ASSERT_TRUE(ended);
        EXPECT_EQ(*QuitRecord::Decode(ended->body), (QuitRecord{kBob, 0, 0}));
        ASSERT_TRUE(m_alice->WaitClosed());
    }

    // Before the start, or in a game after 32-28 19-23.
    void ToReadyOrTwoMovesIn(bool playing) {
        if (!playing) {
            ToReady();
            return;
        }
        ToPlaying();
        Play(*m_alice, Move(32, 28, 0, 1));
        Play(*m_bob, Move(19, 23, 1, 1));
    }

    // The player's line goes (the other player hears it) and he logs in to his kept seat again; the
    // restore has come to its end.
    std::unique_ptr<ScriptedPeer> DropAndReturn(std::unique_ptr<ScriptedPeer> player, std::uint32_t user,
                                                std::int16_t seat, ScriptedPeer& other) {
        player->Abort();
        EXPECT_TRUE(other.Expect(MSG_PERSON_DISCONNECTED));
        auto back = Seat(user, seat);
        EXPECT_TRUE(back->Expect(MSG_RESTORE_END));
        return back;
    }

    // Alice asks for something and her line goes; Bob answers while she is away; she logs in to her kept
    // seat again and has heard all the table sent her (her own chat line came back).
    void AnsweredWhileAway(MessageType request, const std::vector<std::uint8_t>& asked, MessageType answer,
                           const std::vector<std::uint8_t>& answered, bool thenBobStarts = false) {
        Relay(*m_alice, request, asked);
        m_alice->Abort();
        ASSERT_TRUE(m_bob->Expect(MSG_PERSON_DISCONNECTED));
        m_bob->Send(answer, answered);
        if (thenBobStarts) {
            m_bob->SendRecord(MSG_START, StartRequest{1, 1});
        }
        Sync(*m_bob, kBob);
        m_alice = Seat(kAlice, 0);
        Sync(*m_alice, kAlice);
    }
};

template <class Record> std::vector<std::uint8_t> Bytes(const Record& record) {
    const auto bytes = record.Encode();
    return {bytes.begin(), bytes.end()};
}

TEST_F(ReconnectTest, AConnectionSilentFor90SecondsIsDropped) {
    ToPlaying();
    PassKeepingOthersAlive(60000);
    EXPECT_TRUE(m_alice->Connected());
    PassKeepingOthersAlive(30000);
    EXPECT_TRUE(m_alice->WaitClosed());
    const auto dropped = m_bob->Expect(MSG_PERSON_DISCONNECTED);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(PersonDisconnected::Decode(dropped->body)->userId, kAlice);
    EXPECT_TRUE(m_carol->Expect(MSG_PERSON_DISCONNECTED));
    EXPECT_TRUE(m_bob->Connected());
    EXPECT_TRUE(m_log.Contains(QStringLiteral("silent for 90 s")));
}

TEST_F(ReconnectTest, ADroppedPlayerComesBackToTheRunningGame) {
    ToPlaying();
    Play(*m_alice, Move(32, 28, 0, 1));
    Play(*m_bob, Move(19, 23, 1, 1));
    Play(*m_alice, Move(28, 19, 0, 2));
    m_alice->Abort();
    EXPECT_TRUE(m_bob->Expect(MSG_PERSON_DISCONNECTED));
    PassKeepingOthersAlive(12000);
    m_bob->Clear();

    auto alice = std::make_unique<ScriptedPeer>(TestProtocol());
    ASSERT_TRUE(alice->Connect(m_port));
    alice->Login(kAlice, kTable, 0);
    for (const MessageType type : {MSG_PERSON_ENTERED, MSG_PERSON_LIST, MSG_SEQUENCE_HANDSHAKE}) {
        EXPECT_TRUE(alice->Expect(type)) << type;
    }
    const auto begin = alice->Expect(MSG_RESTORE_BEGIN);
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->body.size(), 40u);
    const auto table = alice->Expect(MSG_RESTORE_TABLE);
    ASSERT_TRUE(table);
    const auto state = RestoreState::Decode(table->body);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->firstMoveSeat, 0);
    EXPECT_EQ(state->TotalTime, 1800);
    EXPECT_EQ(state->moveCount, 3);
    EXPECT_EQ(state->m_nRecoverUsedTime, 12); // Bob has been thinking since the drop
    const auto moves = alice->Expect(MSG_RESTORE_MOVES);
    ASSERT_TRUE(moves);
    const auto list = DecodeMoveList(moves->body);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[2], Move(28, 19, 0, 2));
    EXPECT_TRUE(alice->Expect(MSG_RESTORE_END));
    // The others hear she is back; her record they hold already, and a second one would have their
    // tables say twice that she came in.
    EXPECT_TRUE(m_bob->Expect(MSG_PERSON_ENTERED));
    Sync(*m_bob, kBob);
    EXPECT_FALSE(m_bob->Has(MSG_PERSON_INFO));

    // The game goes on with the restored connection.
    m_alice = std::move(alice);
    Play(*m_bob, Move(14, 23, 1, 2));
    Play(*m_alice, Move(33, 28, 0, 3));
}

TEST_F(ReconnectTest, APlayerBackBetweenGamesGetsTheSettings) {
    ToReady();
    m_bob->Abort();
    EXPECT_TRUE(m_alice->Expect(MSG_PERSON_DISCONNECTED));
    auto bob = Seat(kBob, 1);
    const auto begin = bob->Expect(MSG_RESTORE_BEGIN);
    ASSERT_TRUE(begin);
    const auto idle = bob->Expect(MSG_RESTORE_IDLE);
    ASSERT_TRUE(idle);
    EXPECT_EQ(*RestoreSettings::Decode(idle->body), (RestoreSettings{0, 0, 1800, 60, 10, 5, 0, 0, 0}));
    EXPECT_TRUE(bob->Expect(MSG_RESTORE_END));
    EXPECT_FALSE(bob->Has(MSG_RESTORE_TABLE));
    // His answer to 661 is not a new start, and the table goes on where it was.
    m_alice->Clear();
    bob->SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    bob->SendRecord(MSG_START, StartRequest{1, 1});
    EXPECT_TRUE(bob->Expect(MSG_GAME_BEGIN));
    EXPECT_FALSE(m_alice->Has(MSG_RESET_ACK));
}

// A swap asked of a player whose line then went is asked of him again once he is back, and his answer
// counts; the requester, back himself, is not asked his own request.
TEST_F(ReconnectTest, ASwapWaitingForTheReturningPlayerIsAskedAgain) {
    ToReady();
    RelayRecord(*m_alice, MSG_SWAP_REQUEST, SwapRequest{0, 1});
    m_alice = DropAndReturn(std::move(m_alice), kAlice, 0, *m_bob);
    Sync(*m_alice, kAlice);
    EXPECT_FALSE(m_alice->Has(MSG_SWAP_REQUEST));

    m_bob = DropAndReturn(std::move(m_bob), kBob, 1, *m_alice);
    const auto asked = m_bob->Expect(MSG_SWAP_REQUEST);
    ASSERT_TRUE(asked) << "the swap was not asked again";
    EXPECT_EQ(*SwapRequest::Decode(asked->body), (SwapRequest{0, 1}));
    RelayRecord(*m_bob, MSG_SWAP_REPLY, SwapReply{1, 1, 1});
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    const auto begin = m_alice->Expect(MSG_GAME_BEGIN);
    ASSERT_TRUE(begin);
    EXPECT_EQ(GameBegin::Decode(begin->body)->firstSeat, 1) << "the colours were not swapped";
}

// The same for the other player's request to leave during the game: asked again, and the refusal goes
// to the requester.
TEST_F(ReconnectTest, AnExitRequestWaitingForTheReturningPlayerIsAskedAgain) {
    ToPlaying();
    RelayRecord(*m_alice, MSG_EXIT_REQUEST, ExitRequest{kAlice, 0, 1});
    m_bob = DropAndReturn(std::move(m_bob), kBob, 1, *m_alice);
    const auto asked = m_bob->Expect(MSG_EXIT_REQUEST);
    ASSERT_TRUE(asked) << "the exit request was not asked again";
    EXPECT_EQ(*ExitRequest::Decode(asked->body), (ExitRequest{kAlice, 0, 1}));
    m_bob->SendRecord(MSG_EXIT_REPLY, ExitAnswer{kBob, 1, kAlice, 0, 1});
    const auto refusal = m_alice->Expect(MSG_EXIT_REFUSED);
    ASSERT_TRUE(refusal) << "the answer was not taken";
    EXPECT_EQ(RefusalRecord::Decode(refusal->body)->userId, kAlice);
    Play(*m_alice, Move(32, 28, 0, 1)); // the game goes on
}

// So is the other player's request to resume an adjourned game, and his agreement starts it.
TEST_F(ReconnectTest, AResumeWaitingForTheReturningPlayerIsAskedAgain) {
    ToReady();
    const auto body = *AlicesResume().Encode();
    Relay(*m_alice, MSG_RESUME_REQUEST, body);
    m_bob = DropAndReturn(std::move(m_bob), kBob, 1, *m_alice);
    const auto asked = m_bob->Expect(MSG_RESUME_REQUEST);
    ASSERT_TRUE(asked) << "the resume was not asked again";
    EXPECT_EQ(asked->body, body);
    RelayRecord(*m_bob, MSG_RESUME_REPLY, ResumeReply{1, 1});
    Play(*m_alice, Move(28, 19, 0, 2)); // the resumed game goes on after 32-28 19-23
}

// The other player says no to a request of a player whose line is down: the restore cannot show that, so
// the requester hears the answer when he is back, after the restore, once.
TEST_F(ReconnectTest, ARefusalWhileTheRequesterIsAwayReachesHimWhenHeIsBack) {
    struct Case {
        const char* name;
        bool playing; // asked during the game, or before the start
        MessageType request;
        std::vector<std::uint8_t> asked;
        MessageType answer;
        std::vector<std::uint8_t> answered;
        MessageType heard; // what the requester hears of the answer
        std::vector<std::uint8_t> heardBody;
    };
    const std::vector<std::uint8_t> resume = *AlicesResume().Encode();
    const Case cases[] = {
        {"swap", false, MSG_SWAP_REQUEST, Bytes(SwapRequest{0, 1}), MSG_SWAP_REPLY, Bytes(SwapReply{1, 0, 0}),
         MSG_SWAP_REPLY, Bytes(SwapReply{1, 0, 0})},
        {"resume", false, MSG_RESUME_REQUEST, resume, MSG_RESUME_REPLY, Bytes(ResumeReply{1, 0}),
         MSG_RESUME_REPLY, Bytes(ResumeReply{1, 0})},
        {"take-back", true, MSG_TAKEBACK_REQUEST, Bytes(TakeBackRequest{0, 1, 1}), MSG_TAKEBACK_REPLY,
         Bytes(TakeBackReply{0, 1, 1, 0}), MSG_TAKEBACK_REPLY, Bytes(TakeBackReply{0, 1, 1, 0})},
        {"adjournment", true, MSG_ADJOURN_REQUEST, Bytes(AdjournRequest{0, 2, 1}), MSG_ADJOURN_REPLY,
         Bytes(AdjournReply{1, 2, 0, 0}), MSG_ADJOURN_REPLY, Bytes(AdjournReply{1, 2, 0, 0})},
        {"exit", true, MSG_EXIT_REQUEST, Bytes(ExitRequest{kAlice, 0, 1}), MSG_EXIT_REPLY,
         Bytes(ExitAnswer{kBob, 1, kAlice, 0, 1}), MSG_EXIT_REFUSED, Bytes(RefusalRecord{0, kAlice, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) { // a fresh server for each case
            TearDown();
            SetUp();
        }
        ToReadyOrTwoMovesIn(c.playing);
        ASSERT_NO_FATAL_FAILURE(AnsweredWhileAway(c.request, c.asked, c.answer, c.answered));

        const std::deque<ServerMessage>& inbox = m_alice->Inbox();
        const auto end = std::find_if(inbox.begin(), inbox.end(),
                                      [](const ServerMessage& m) { return m.type == MSG_RESTORE_END; });
        const auto heard = std::find_if(inbox.begin(), inbox.end(),
                                        [&](const ServerMessage& m) { return m.type == c.heard; });
        if (heard == inbox.end() || end == inbox.end()) {
            ADD_FAILURE() << (end == inbox.end() ? "no restore" : "the answer was lost");
            continue;
        }
        EXPECT_GT(heard - end, 0) << "the answer came before the restore was done";
        EXPECT_EQ(heard->body, c.heardBody);
        EXPECT_EQ(std::count_if(inbox.begin(), inbox.end(),
                                [&](const ServerMessage& m) { return m.type == c.heard; }),
                  1);
        // Told once: the next return does not tell it again.
        m_alice = DropAndReturn(std::move(m_alice), kAlice, 0, *m_bob);
        Sync(*m_alice, kAlice);
        EXPECT_FALSE(m_alice->Has(c.heard)) << "the answer was told again";
    }
}

// Alice asks to adjourn on Bob's move and her line goes; Bob moves and agrees while she is away. The
// restore shows no game any more, so when she is back she is given the adjourned game as it stood at the
// agreement, every move of it, and then the agreement, for her table to save what Bob's saved: once,
// and before the next game is offered.
TEST_F(ReconnectTest, AnAdjournmentAgreedWhileTheRequesterIsAwayIsGivenHerWithItsGame) {
    ToPlaying();
    const std::vector<MoveRecord> played = {Move(32, 28, 0, 1), Move(19, 23, 1, 1), Move(28, 19, 0, 2),
                                            Move(14, 23, 1, 2)};
    for (std::size_t i = 0; i < 3; ++i) {
        Play(i % 2 == 0 ? *m_alice : *m_bob, played[i]);
    }
    const auto agreed = Bytes(AdjournReply{1, 2, 1, 0});
    RelayRecord(*m_alice, MSG_ADJOURN_REQUEST, AdjournRequest{0, 2, 0});
    m_alice->Abort();
    ASSERT_TRUE(m_bob->Expect(MSG_PERSON_DISCONNECTED));
    m_bob->SendRecord(MSG_MOVE, MoveWireRecord{played[3]});
    m_bob->Send(MSG_ADJOURN_REPLY, agreed);
    Sync(*m_bob, kBob);
    m_alice = Seat(kAlice, 0);
    Sync(*m_alice, kAlice);

    // What she was sent: the table as it is now (no game), then the adjourned game, then the agreement.
    const std::deque<ServerMessage>& inbox = m_alice->Inbox();
    const auto nth = [&](MessageType type, int n) {
        auto at = inbox.begin();
        for (int seen = 0; at != inbox.end(); ++at) {
            if (at->type == type && seen++ == n) {
                break;
            }
        }
        return at;
    };
    const auto idle = nth(MSG_RESTORE_IDLE, 0);
    const auto gameBegin = nth(MSG_RESTORE_BEGIN, 1);
    const auto game = nth(MSG_RESTORE_TABLE, 0);
    const auto agreement = nth(MSG_ADJOURN_REPLY, 0);
    ASSERT_NE(idle, inbox.end()) << "the restore did not show the table without its game";
    ASSERT_NE(game, inbox.end()) << "the adjourned game was not restored";
    ASSERT_NE(agreement, inbox.end()) << "the agreement was lost";
    ASSERT_NE(gameBegin, inbox.end());
    EXPECT_LT(idle, gameBegin);
    EXPECT_LT(gameBegin, game);
    EXPECT_EQ(RestoreState::Decode(game->body)->firstMoveSeat, 0);
    EXPECT_EQ(agreement->body, agreed);
    EXPECT_EQ(nth(MSG_ADJOURN_REPLY, 1), inbox.end()) << "the agreement was told twice";
    const auto offer = nth(MSG_TABLE_RESET, 0);
    ASSERT_NE(offer, inbox.end()) << "the next game was not offered";
    EXPECT_LT(agreement, offer);
    // The moves of the adjourned game, carried by its restore or relayed after it: all of them, the
    // one Bob made while she was away included.
    std::vector<MoveRecord> moves;
    ASSERT_LT(game, agreement);
    for (auto m = game; m != agreement; ++m) {
        if (m->type == MSG_RESTORE_MOVES) {
            const auto list = DecodeMoveList(m->body);
            ASSERT_TRUE(list);
            moves.insert(moves.end(), list->begin(), list->end());
        } else if (m->type == MSG_MOVE) {
            moves.push_back(MoveWireRecord::Decode(m->body)->move);
        }
    }
    EXPECT_EQ(moves, played);

    // Told once: the next return brings neither the game nor the agreement again.
    m_alice = DropAndReturn(std::move(m_alice), kAlice, 0, *m_bob);
    Sync(*m_alice, kAlice);
    EXPECT_FALSE(m_alice->Has(MSG_ADJOURN_REPLY)) << "the agreement was told again";
    EXPECT_FALSE(m_alice->Has(MSG_RESTORE_TABLE)) << "the adjourned game was restored again";
}

// What the restore shows is not told again: an agreement the table would apply a second time, and a
// refusal before the start once the game has begun without the requester.
TEST_F(ReconnectTest, WhatTheRestoreShowsIsNotToldAgain) {
    struct Case {
        const char* name;
        bool playing;
        MessageType request;
        std::vector<std::uint8_t> asked;
        MessageType answer;
        std::vector<std::uint8_t> answered;
        std::int16_t firstMoveSeat;            // what the restore shows
        std::optional<std::int16_t> moveCount; // nullopt: no game runs
        bool aliceStartedFirst = false;        // and Bob starts after his answer
    };
    const std::vector<std::uint8_t> resume = *AlicesResume().Encode();
    const Case cases[] = {
        {"swap agreed", false, MSG_SWAP_REQUEST, Bytes(SwapRequest{0, 1}), MSG_SWAP_REPLY,
         Bytes(SwapReply{1, 1, 1}), 1, std::nullopt},
        {"take-back agreed", true, MSG_TAKEBACK_REQUEST, Bytes(TakeBackRequest{0, 1, 1}), MSG_TAKEBACK_REPLY,
         Bytes(TakeBackReply{0, 1, 1, 1}), 0, 0},
        {"resume agreed", false, MSG_RESUME_REQUEST, resume, MSG_RESUME_REPLY, Bytes(ResumeReply{1, 1}), 0,
         2},
        {"resume refused, then the game began", false, MSG_RESUME_REQUEST, resume, MSG_RESUME_REPLY,
         Bytes(ResumeReply{1, 0}), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) { // a fresh server for each case
            TearDown();
            SetUp();
        }
        ToReadyOrTwoMovesIn(c.playing);
        if (c.aliceStartedFirst) {
            RelayRecord(*m_alice, MSG_START, StartRequest{0, 1});
        }
        ASSERT_NO_FATAL_FAILURE(
            AnsweredWhileAway(c.request, c.asked, c.answer, c.answered, c.aliceStartedFirst));

        EXPECT_FALSE(m_alice->Has(c.answer)) << "the answer was told again";
        if (c.moveCount) {
            const auto table = m_alice->Expect(MSG_RESTORE_TABLE);
            ASSERT_TRUE(table);
            const auto state = RestoreState::Decode(table->body);
            ASSERT_TRUE(state);
            EXPECT_EQ(state->firstMoveSeat, c.firstMoveSeat);
            EXPECT_EQ(state->moveCount, *c.moveCount);
        } else {
            const auto idle = m_alice->Expect(MSG_RESTORE_IDLE);
            ASSERT_TRUE(idle);
            EXPECT_EQ(RestoreSettings::Decode(idle->body)->firstMoveSeat, c.firstMoveSeat);
        }
    }
}

TEST_F(ReconnectTest, APlayerNotBackWithin60SecondsEndsTheTable) {
    ToPlaying();
    m_alice->Abort();
    EXPECT_TRUE(m_bob->Expect(MSG_PERSON_DISCONNECTED));
    PassKeepingOthersAlive(30000);
    EXPECT_FALSE(m_bob->Has(MSG_QUIT));
    PassKeepingOthersAlive(30000);
    for (ScriptedPeer* p : {m_bob.get(), m_carol.get()}) {
        const auto quit = p->Expect(MSG_QUIT);
        ASSERT_TRUE(quit);
        EXPECT_EQ(*QuitRecord::Decode(quit->body), (QuitRecord{kAlice, 0, 2}));
        EXPECT_TRUE(p->WaitClosed());
    }
    EXPECT_EQ(m_core->FindTable(kTable), nullptr);

    // Too late: Alice's table is told how the table ended, as the others were, and hung up on; it would
    // otherwise take a new table for her old game and wait in it. Once: her next login finds a new table.
    const auto told = LoginTo(kAlice, 0);
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, (QuitRecord{kAlice, 0, 2}));
    auto alice = Seat(kAlice, 0);
    Sync(*alice, kAlice);
    EXPECT_FALSE(alice->Has(MSG_RESTORE_BEGIN));
    EXPECT_FALSE(alice->Has(MSG_QUIT));
}

// The other player agrees to let a player leave whose line is down: the table ends for everybody there,
// and the player's table, when it logs in again, is told the same end.
TEST_F(ReconnectTest, AnExitAgreedWhileTheRequesterIsAwayIsToldHimWhenHeIsBack) {
    ASSERT_NO_FATAL_FAILURE(ExitAgreedWhileBobIsAway());
    const auto told = LoginTo(kBob, 1);
    ASSERT_TRUE(told) << "the end of the table was not told";
    EXPECT_EQ(*told, (QuitRecord{kBob, 0, 0}));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("is told table 1 ended while he was away")));
}

// The end he missed is his old table's: a login to another table is seated there as any other.
TEST_F(ReconnectTest, AMissedEndIsNotToldAtAnotherTable) {
    ASSERT_NO_FATAL_FAILURE(ExitAgreedWhileBobIsAway());
    constexpr std::int16_t kOtherTable = 2;
    auto bob = Seat(kBob, 1, kOtherTable);
    Sync(*bob, kBob);
    EXPECT_FALSE(bob->Has(MSG_QUIT));
    EXPECT_TRUE(bob->Connected());
    EXPECT_NE(m_core->FindTable(kOtherTable), nullptr);
    // The end of table 1 is still his to hear there.
    const auto told = LoginTo(kBob, 1);
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, (QuitRecord{kBob, 0, 0}));
}

// Past twice the time a seat is kept, a login is a new start: a new table.
TEST_F(ReconnectTest, AMissedEndIsNotToldPastTwiceTheGraceTime) {
    ASSERT_NO_FATAL_FAILURE(ExitAgreedWhileBobIsAway());
    Advance(120000);
    auto bob = Seat(kBob, 1);
    Sync(*bob, kBob);
    EXPECT_FALSE(bob->Has(MSG_QUIT));
}

TEST_F(ReconnectTest, AWatcherArrivingDuringAGameSeesItsMoves) {
    ToPlaying();
    Play(*m_alice, Move(32, 28, 0, 1));
    auto dave = Watch(kDave, 1);
    EXPECT_TRUE(dave->Expect(MSG_RESTORE_BEGIN));
    const auto table = dave->Expect(MSG_RESTORE_TABLE);
    ASSERT_TRUE(table);
    EXPECT_EQ(RestoreState::Decode(table->body)->moveCount, 1);
    EXPECT_TRUE(dave->Expect(MSG_RESTORE_MOVES));
    EXPECT_TRUE(dave->Expect(MSG_RESTORE_END));
}

} // namespace
} // namespace tavlero::test
