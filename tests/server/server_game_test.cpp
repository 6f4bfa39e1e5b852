// A game at a table: its start, the moves, the negotiations and the results.
#include "protocol/action_records.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/record_lists.h"
#include "rules/result_reason.h"
#include "tests/server/game_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class GameTest : public GameFixture {};

// Turns an encoded record into the vector form in which message bodies are sent and compared. A
// ResumeRequest does not go through here, because its Encode result has to be dereferenced first.
template <class Record> std::vector<std::uint8_t> Bytes(const Record& r) {
    const auto a = r.Encode();
    return {a.begin(), a.end()};
}

TEST_F(GameTest, AGameStartsWhenBothHaveAnsweredAndPressedStart) {
    SeatEverybody();
    EXPECT_FALSE(m_carol->Has(MSG_GAME_SETTINGS));
    m_alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    ExpectEverywhere(MSG_RESET_ACK, Bytes(ResetAck{0, 1}));
    // A check that something did not arrive means little until the server has handled the message
    // that might have caused it, so a sync comes first here and in the tests below.
    SyncAll(*m_alice, kAlice);
    EXPECT_FALSE(m_alice->Has(MSG_GAME_SETTINGS)); // not before both have answered
    m_bob->SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
    ExpectEverywhere(MSG_RESET_ACK, Bytes(ResetAck{1, 1}));
    // The client's defaults: 1800 s, 60 s per move, 10 s back per move, five take-backs, seat 0 first.
    ExpectEverywhere(MSG_GAME_SETTINGS, Bytes(GameSettings{0, 1800, 60, 10, 5, 0, 0}));

    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    ExpectEverywhere(MSG_START, Bytes(StartRequest{1, 1}));
    SyncAll(*m_bob, kBob);
    EXPECT_FALSE(m_bob->Has(MSG_GAME_BEGIN));
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    ExpectEverywhere(MSG_START, Bytes(StartRequest{0, 1}));
    // The first field is the seat that moves first: 0 here, and 1 after the agreed swap in the
    // next test.
    ExpectEverywhere(MSG_GAME_BEGIN, Bytes(GameBegin{0, 0}));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("game started")));
}

TEST_F(GameTest, AnAgreedSwapGivesTheFirstMoveToTheOtherSeat) {
    ToReady();
    RelayRecord(*m_alice, MSG_SWAP_REQUEST, SwapRequest{0, 1});
    // The middle value of the reply is the answer, 1 for yes. It comes from seat 1, the seat that
    // was asked.
    RelayRecord(*m_bob, MSG_SWAP_REPLY, SwapReply{1, 1, 1});
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    ExpectEverywhere(MSG_GAME_BEGIN, Bytes(GameBegin{1, 0}));

    // Bob now plays side 0 and moves first; Alice's move in his place is not relayed.
    m_alice->SendMove(Move(32, 28, 0, 1));
    // The refused move is the very one Bob plays below, so it fails for the sender's turn and not
    // for the move itself. The side in the move stays 0 although Bob sits in seat 1: after a swap,
    // side and seat no longer agree.
    SyncAll(*m_alice, kAlice);
    EXPECT_FALSE(m_carol->Has(MSG_MOVE));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("refused MSG_MOVE from user 1001: not his turn")));
    Play(*m_bob, Move(32, 28, 0, 1));
}

TEST_F(GameTest, ARefusedSwapChangesNothing) {
    ToReady();
    RelayRecord(*m_bob, MSG_SWAP_REQUEST, SwapRequest{1, 0});
    RelayRecord(*m_alice, MSG_SWAP_REPLY, SwapReply{0, 0, 1});
    // An answer nobody asked for goes nowhere.
    m_alice->SendRecord(MSG_SWAP_REPLY, SwapReply{0, 1, 1});
    // No sync is needed after the stray yes. Alice's start follows it on the same connection, so
    // the server has dealt with the answer before the game can begin. Had it counted, the game
    // would begin with {1, 0}.
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    ExpectEverywhere(MSG_GAME_BEGIN, Bytes(GameBegin{0, 0}));
    EXPECT_FALSE(m_bob->Has(MSG_SWAP_REPLY));
}

TEST_F(GameTest, MovesGoToEverybodyTheSenderIncluded) {
    ToPlaying();
    Play(*m_alice, Move(32, 28, 0, 1));
    Play(*m_bob, Move(19, 23, 1, 1));
    // Bob's piece has come to 23, between 28 and 19, so Alice can jump it.
    Play(*m_alice, Move(28, 19, 0, 2)); // a capture
    // The count goes up by one for each move of either side: two by Alice and one by Bob make 3.
    EXPECT_EQ(m_core->FindTable(kTable)->Game().MoveCount(), 3);
}

TEST_F(GameTest, MovesThatAreNotLegalHereAreLoggedAndNotRelayed) {
    ToPlaying();
    struct Case {
        const char* what;
        ScriptedPeer* sender;
        MoveRecord move;
        const char* logged;
    };
    // Each case breaks one rule. From 31 to 22 is two rows with nothing to jump, and the fourth
    // case is the legal 32-28 with a route number added. The watcher sends a move that would be
    // legal from Alice, so only who he is can stop it.
    const Case cases[] = {
        {"the other seat's turn", m_bob.get(), Move(19, 23, 1, 1), "not his turn"},
        {"a move of the other side", m_alice.get(), Move(19, 23, 1, 1), "a move of the other side"},
        {"no such move", m_alice.get(), Move(31, 22, 0, 1), "illegal move"},
        {"a route that does not exist", m_alice.get(), Move(32, 28, 0, 1, 1), "illegal move"},
        {"a watcher's move", m_carol.get(), Move(32, 28, 0, 1), "a watcher does not play"},
    };
    for (const Case& c : cases) {
        // Two cases expect the same words, "illegal move", so the log is emptied before each;
        // otherwise the earlier line would pass for the later one.
        m_log.Clear();
        c.sender->SendMove(c.move);
        // The user id has to be the sender's own, because the server does not pass on a chat line
        // in somebody else's name and the sync would never come back.
        SyncAll(*c.sender, c.sender == m_alice.get() ? kAlice : c.sender == m_bob.get() ? kBob : kCarol);
        for (ScriptedPeer* p : Everybody()) {
            EXPECT_FALSE(p->Has(MSG_MOVE)) << c.what;
        }
        EXPECT_TRUE(m_log.Contains(QString::fromLatin1(c.logged))) << c.what;
    }
    // No refused move may have touched the board either, though nobody was sent one.
    EXPECT_EQ(m_core->FindTable(kTable)->Game().MoveCount(), 0);
}

// Requests and answers that the table passes on unchanged, to everybody.
TEST_F(GameTest, RequestsAreRelayedToEverybody) {
    ToPlaying();
    MagicActionRecord action;
    action.senderId = kBob;
    action.typeIndex = 2;
    action.actionId = 7;
    action.text = "boo";
    const std::pair<ScriptedPeer*, std::pair<MessageType, std::vector<std::uint8_t>>> cases[] = {
        {m_alice.get(), {MSG_TAKEBACK_REQUEST, Bytes(TakeBackRequest{0, 1, 1})}},
        {m_alice.get(), {MSG_DRAW_OFFER, Bytes(DrawOffer{0, 1, 0})}},
        {m_bob.get(), {MSG_ADJOURN_REQUEST, Bytes(AdjournRequest{1, 1, 0})}},
        {m_alice.get(), {MSG_EXIT_REQUEST, Bytes(ExitRequest{kAlice, 0, 1})}},
        {m_bob.get(), {MSG_MAGIC_ACTION, Bytes(action)}},
    };
    // None of these requests is answered, so each is passed on while the ones before it still
    // wait.
    for (const auto& [sender, message] : cases) {
        sender->Send(message.first, message.second);
        ExpectEverywhere(message.first, message.second);
    }
    m_carol->SendChat(kCarol, "a watcher's word");
    ExpectEverywhere(MSG_CHAT, PayloadOf(*m_carol));
    // A chat line in somebody else's name is not.
    m_carol->SendChat(kAlice, "not mine");
    // The sync is a line in Carol's own name behind the false one, so by the time it is back the
    // false one has been handled.
    SyncAll(*m_carol, kCarol);
    EXPECT_FALSE(m_alice->Has(MSG_CHAT));
}

TEST_F(GameTest, AnAgreedTakeBackRemovesAMoveOfEachSide) {
    ToPlaying();
    Play(*m_alice, Move(32, 28, 0, 1));
    Play(*m_bob, Move(19, 23, 1, 1));
    // Refused: the position stays, and Alice's capture is legal.
    RelayRecord(*m_alice, MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
    // The last value is the answer, 0 for no. The 1 before it is not the answer: it is the same in
    // the agreed reply further down.
    RelayRecord(*m_bob, MSG_TAKEBACK_REPLY, TakeBackReply{0, 1, 1, 0});
    Play(*m_alice, Move(28, 19, 0, 2));
    // Bob takes back over 19, where Alice's piece landed. The four moves are now 32-28, 19-23,
    // 28x19 and 14x23.
    Play(*m_bob, Move(14, 23, 1, 2));
    EXPECT_EQ(m_core->FindTable(kTable)->Game().MoveCount(), 4);

    // Agreed: back to the position after 32-28 19-23, where 28x19 is legal once more.
    RelayRecord(*m_alice, MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 2, 1});
    RelayRecord(*m_bob, MSG_TAKEBACK_REPLY, TakeBackReply{0, 2, 1, 1});
    // Two of the four moves are gone, one of each side, so it is again the turn of the player who
    // asked.
    EXPECT_EQ(m_core->FindTable(kTable)->Game().MoveCount(), 2);
    Play(*m_alice, Move(28, 19, 0, 2));

    // An answer to a request nobody made is not passed on, nor taken.
    m_alice->SendRecord(MSG_TAKEBACK_REPLY, TakeBackReply{1, 1, 1, 1});
    m_bob->SendRecord(MSG_TAKEBACK_REPLY, TakeBackReply{0, 3, 1, 1});
    SyncAll(*m_bob, kBob);
    // Alice answered a request that Bob never made, and Bob one that Alice did not make after her
    // second was settled. Had either counted, the 3 below, which is the two kept moves and the
    // replayed capture, would be lower.
    EXPECT_FALSE(m_carol->Has(MSG_TAKEBACK_REPLY));
    EXPECT_EQ(m_core->FindTable(kTable)->Game().MoveCount(), 3);
}

// An answer whose flag is neither yes (1) nor no (0) is not passed on: the tables would take it for yes
// and the server for no. The request still waits, and a real answer then goes through.
TEST_F(GameTest, AnAnswerNeitherYesNorNoIsNotPassedOn) {
    // `asked` is Alice's request, `neither` Bob's answer with a flag that is not valid, and `no`
    // his real refusal. Refusing leaves things as they were, so the cases can follow one another
    // at one table.
    struct Case {
        const char* what;
        MessageType request;
        std::vector<std::uint8_t> asked;
        MessageType answer;
        std::vector<std::uint8_t> neither;
        std::vector<std::uint8_t> no;
    };
    // The exit answer is the other way round from the rest: its last value is 1 for a refusal and
    // 0 for consent. The values for `neither` vary on purpose (2, -1 and 7), so a server that
    // tested only for "not zero" or "above zero" would be caught.
    const Case inGame[] = {
        {"take-back", MSG_TAKEBACK_REQUEST, Bytes(TakeBackRequest{0, 1, 1}), MSG_TAKEBACK_REPLY,
         Bytes(TakeBackReply{0, 1, 1, 2}), Bytes(TakeBackReply{0, 1, 1, 0})},
        {"draw", MSG_DRAW_OFFER, Bytes(DrawOffer{0, 1, 0}), MSG_DRAW_REPLY, Bytes(DrawReply{1, 1, -1}),
         Bytes(DrawReply{1, 1, 0})},
        {"adjournment", MSG_ADJOURN_REQUEST, Bytes(AdjournRequest{0, 1, 0}), MSG_ADJOURN_REPLY,
         Bytes(AdjournReply{1, 1, 7, 0}), Bytes(AdjournReply{1, 1, 0, 0})},
        {"exit", MSG_EXIT_REQUEST, Bytes(ExitRequest{kAlice, 0, 1}), MSG_EXIT_REPLY,
         Bytes(ExitAnswer{kBob, 1, kAlice, 0, 2}), Bytes(ExitAnswer{kBob, 1, kAlice, 0, 1})},
    };
    // A swap or a resume is asked for between the settings and the start, so these two cases have
    // to run before anybody presses start.
    const Case beforeTheStart[] = {
        {"swap", MSG_SWAP_REQUEST, Bytes(SwapRequest{0, 1}), MSG_SWAP_REPLY, Bytes(SwapReply{1, 2, 1}),
         Bytes(SwapReply{1, 0, 1})},
        {"resume", MSG_RESUME_REQUEST, *AlicesResume().Encode(), MSG_RESUME_REPLY, Bytes(ResumeReply{1, 2}),
         Bytes(ResumeReply{1, 0})},
    };
    // The request is passed on first, then the false answer has to vanish, then the refusal has to
    // work. That last step shows that the false answer did not use up the request.
    const auto check = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        Relay(*m_alice, c.request, c.asked);
        m_bob->Send(c.answer, c.neither);
        SyncAll(*m_bob, kBob);
        EXPECT_FALSE(m_alice->Has(c.answer));
        EXPECT_FALSE(m_carol->Has(c.answer));
        m_bob->Send(c.answer, c.no);
        // A refused exit is not relayed as an answer: the one who asked gets MSG_EXIT_REFUSED
        // instead, and so this case cannot wait for the answer everywhere.
        if (c.answer == MSG_EXIT_REPLY) {
            EXPECT_TRUE(m_alice->Expect(MSG_EXIT_REFUSED)) << "the real answer did not count";
        } else {
            ExpectEverywhere(c.answer, c.no);
        }
    };
    ToReady();
    for (const Case& c : beforeTheStart) {
        check(c);
    }
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    ASSERT_TRUE(m_alice->Expect(MSG_GAME_BEGIN));
    for (const Case& c : inGame) {
        check(c);
    }
    Play(*m_alice, Move(32, 28, 0, 1)); // nothing was taken for yes: the game goes on
}

// As at the table, whose button refuses once its count (raised as each request goes) is above the limit:
// a seat may send the limit's number of requests and one more, and no further one; each seat counts its
// own, and a new game counts afresh.
TEST_F(GameTest, TakeBacksBeyondTheTablesOwnButtonRuleAreRefused) {
    // With limit 0 the request numbered 1 goes through and number 2 is refused; with limit 3
    // numbers 1 to 4 go through and number 5 is refused. Zero therefore still allows one request.
    for (const std::int16_t limit : {0, 1, 3}) {
        server::ServerOptions options;
        server::TableSettings settings;
        settings.TakeBackLimit = limit;
        options.tables.Set(kTable, settings);
        Restart(std::move(options));
        ToPlaying();
        Play(*m_alice, Move(32, 28, 0, 1));
        Play(*m_bob, Move(19, 23, 1, 1));
        for (std::int16_t count = 1; count <= limit + 1; ++count) {
            RelayRecord(*m_alice, MSG_TAKEBACK_REQUEST, TakeBackRequest{0, count, 1});
            // Bob declines each time, so the position stays the same and only the count grows. The
            // reply also settles the request before the next one is made.
            RelayRecord(*m_bob, MSG_TAKEBACK_REPLY, TakeBackReply{0, count, 1, 0});
        }
        EXPECT_FALSE(m_log.Contains(QStringLiteral("over the take-back limit"))) << limit;
        // This is the first request past the allowed ones: limit + 1 were sent above, so its
        // number is limit + 2.
        m_alice->SendRecord(MSG_TAKEBACK_REQUEST, TakeBackRequest{0, static_cast<std::int16_t>(limit + 2), 1});
        SyncAll(*m_alice, kAlice);
        EXPECT_FALSE(m_bob->Has(MSG_TAKEBACK_REQUEST)) << limit;
        EXPECT_TRUE(m_log.Contains(QStringLiteral("over the take-back limit"))) << limit;
        // Bob's own count is his.
        Play(*m_alice, Move(28, 19, 0, 2));
        RelayRecord(*m_bob, MSG_TAKEBACK_REQUEST, TakeBackRequest{1, 1, 1});
        RelayRecord(*m_alice, MSG_TAKEBACK_REPLY, TakeBackReply{1, 1, 1, 0});
    }
    // The next game gives Alice her requests again.
    m_bob->SendRecord(MSG_GAME_RESULT, ResultRecord{1, kResultKindWin, 0, reason::kResigned});
    // The resignation ends the game, and the usual answers and starts lead into the next one at
    // the same table and on the same server, so the limit is still the 3 of the last pass.
    ASSERT_TRUE(m_alice->Expect(MSG_TABLE_RESET));
    m_alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    m_bob->SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    for (ScriptedPeer* p : Everybody()) {
        ASSERT_TRUE(p->Expect(MSG_GAME_BEGIN));
    }
    Play(*m_alice, Move(32, 28, 0, 1));
    Play(*m_bob, Move(19, 23, 1, 1));
    // Alice used up her four requests in the game before. If the count had been carried over, this
    // one would be refused and never reach the others.
    RelayRecord(*m_alice, MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
}

// A flood of chat lines from one person reaches nobody beyond his share; the share comes back with time.
TEST_F(GameTest, ChatLinesBeyondTheSenderShareAreDropped) {
    server::ServerOptions options;
    options.limits.chatLines = 3;
    options.limits.chatWindowMs = 10000;
    StartServer(std::move(options));
    ToPlaying();
    // The virtual clock stands still while the lines go out, so all 20 fall into one window of 10
    // s: three pass and 17 are dropped.
    for (int i = 0; i < 20; ++i) {
        m_carol->SendChat(kCarol, "flood " + std::to_string(i));
    }
    // Her magic action comes behind the flood: when it is there, so is all of the flood that was relayed.
    MagicActionRecord action;
    action.senderId = kCarol;
    action.typeIndex = 1;
    action.actionId = 1;
    action.text = "wave";
    // A magic action is not held back by the chat limit, so it still gets through when her share
    // of lines is spent. The server handles her messages in order, which makes it a marker for the
    // end of the flood.
    m_carol->Send(MSG_MAGIC_ACTION, Bytes(action));
    ASSERT_TRUE(m_bob->Expect(MSG_MAGIC_ACTION));
    int relayed = 0;
    for (const ServerMessage& m : m_bob->Inbox()) {
        relayed += m.type == MSG_CHAT;
    }
    EXPECT_EQ(relayed, 3);
    // The drop is logged once for the whole flood, not once for each of the 17 lines, so a flood
    // cannot fill the log either.
    EXPECT_EQ(m_log.Lines().filter(QStringLiteral("too many chat lines")).size(), 1);
    m_bob->Clear();
    // The whole window passes. The sync needs a chat line from Carol to come through, and so it is
    // itself the check that her share is back.
    Advance(10000);
    SyncAll(*m_carol, kCarol);
}

TEST_F(GameTest, AnAgreedDrawEndsWithTheScoresAlone) {
    ToPlaying();
    RelayRecord(*m_alice, MSG_DRAW_OFFER, DrawOffer{0, 1, 0});
    RelayRecord(*m_bob, MSG_DRAW_REPLY, DrawReply{1, 1, 0});
    // The answer was 0, a refusal, so no scores may follow. The second offer, answered with 1,
    // shows that a refused draw can be offered again.
    SyncAll(*m_bob, kBob);
    EXPECT_FALSE(m_alice->Has(MSG_GAME_SCORE));

    RelayRecord(*m_alice, MSG_DRAW_OFFER, DrawOffer{0, 1, 0});
    RelayRecord(*m_bob, MSG_DRAW_REPLY, DrawReply{1, 1, 1});
    ScoreBlock expected;
    // Only the draw counts are set. The other fields keep their defaults, so the comparison also
    // checks that a draw changes neither the game scores nor the wins and losses.
    expected.equalnum = {1, 1};
    ExpectEverywhere(MSG_GAME_SCORE, Bytes(expected));
    // No sync is needed: where the server does send a result, it goes out ahead of the scores, and
    // the scores have already arrived.
    for (ScriptedPeer* p : Everybody()) {
        EXPECT_FALSE(p->Has(MSG_GAME_RESULT));
    }
    EXPECT_EQ(m_store->Find(kAlice)->equalnum, 1);
    EXPECT_EQ(m_store->Find(kBob)->equalnum, 1);
    EXPECT_EQ(m_store->GameCount(), 1);
    EXPECT_TRUE(m_alice->Expect(MSG_TABLE_RESET)); // the next game
}

TEST_F(GameTest, AResignationEndsTheGameWithResultAndScores) {
    ToPlaying();
    Play(*m_alice, Move(32, 28, 0, 1));
    // The first field is the seat that sends and the third the seat that wins: Bob in seat 1 gives
    // the game to seat 0.
    m_bob->SendRecord(MSG_GAME_RESULT, ResultRecord{1, kResultKindWin, 0, reason::kResigned});
    ExpectEverywhere(MSG_GAME_RESULT, Bytes(ResultRecord{1, kResultKindWin, 0, reason::kResigned}));
    // The winner gets one point and the loser minus one, so a user's total can go below zero, as
    // Bob's does here from a start of 0.
    ScoreBlock expected;
    expected.result = {1, -1};
    expected.gamescore = {1, -1};
    expected.winnum = {1, 0};
    expected.losenum = {0, 1};
    ExpectEverywhere(MSG_GAME_SCORE, Bytes(expected));

    // The totals in the message are the ones stored, in one game record.
    const auto alice = m_store->Find(kAlice);
    const auto bob = m_store->Find(kBob);
    EXPECT_EQ(std::make_tuple(alice->gamescore, alice->winnum, alice->losenum), std::make_tuple(1, 1, 0));
    EXPECT_EQ(std::make_tuple(bob->gamescore, bob->winnum, bob->losenum), std::make_tuple(-1, 0, 1));
    EXPECT_EQ(m_store->GameCount(), 1);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("game over after 1 moves: seat 0 wins (reason 8)")));

    // Both clients' results of one game: only the first counts.
    m_alice->SendRecord(MSG_GAME_RESULT, ResultRecord{0, kResultKindWin, 0, reason::kResigned});
    // The second result names Bob as the loser's opponent and would turn the score round if it
    // counted. The game is already over, so it must neither be relayed nor stored.
    SyncAll(*m_alice, kAlice);
    EXPECT_FALSE(m_bob->Has(MSG_GAME_RESULT));
    EXPECT_EQ(m_store->GameCount(), 1);
}

TEST_F(GameTest, AClaimTheBoardDoesNotBearOutIsRefused) {
    ToPlaying();
    Play(*m_alice, Move(32, 28, 0, 1));
    const ResultRecord claims[] = {
        {0, kResultKindWin, 0, reason::kNoLegalMove},  // Bob can move
        {0, kResultKindWin, 0, reason::kTimeout},      // a time-out is the loser's to declare
        {0, kResultKindDraw, 0, reason::kRepetition},  // nothing has repeated
        {0, kResultKindDraw, 0, reason::kNoCapture60}, // the server counts those
        {0, kResultKindWin, 3, reason::kResigned},     // no such seat
    };
    // The claims go out back to back and one sync covers them all, because the server handles one
    // connection's messages in order.
    for (const ResultRecord& claim : claims) {
        m_alice->SendRecord(MSG_GAME_RESULT, claim);
    }
    SyncAll(*m_alice, kAlice);
    for (ScriptedPeer* p : Everybody()) {
        EXPECT_FALSE(p->Has(MSG_GAME_RESULT));
        EXPECT_FALSE(p->Has(MSG_GAME_SCORE));
    }
    EXPECT_EQ(m_store->GameCount(), 0);
}

TEST_F(GameTest, TheExitRequestIsRefusedToTheRequesterAloneOrEndsTheTable) {
    ToPlaying();
    RelayRecord(*m_alice, MSG_EXIT_REQUEST, ExitRequest{kAlice, 0, 1});
    // The last value 1 refuses and 0 agrees, as the second half of the test shows.
    m_bob->SendRecord(MSG_EXIT_REPLY, ExitAnswer{kBob, 1, kAlice, 0, 1});
    const auto refusal = m_alice->Expect(MSG_EXIT_REFUSED);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(RefusalRecord::Decode(refusal->body)->userId, kAlice);
    SyncAll(*m_bob, kBob);
    EXPECT_FALSE(m_bob->Has(MSG_EXIT_REFUSED));
    EXPECT_FALSE(m_carol->Has(MSG_EXIT_REFUSED));

    // After a refusal the same request may be made again. This time it is granted: everybody is
    // told that Alice quit, the connections close, the table is gone and no game is stored.
    RelayRecord(*m_alice, MSG_EXIT_REQUEST, ExitRequest{kAlice, 0, 1});
    m_bob->SendRecord(MSG_EXIT_REPLY, ExitAnswer{kBob, 1, kAlice, 0, 0});
    ExpectEverywhere(MSG_QUIT, Bytes(QuitRecord{kAlice, 0, 0}));
    for (ScriptedPeer* p : Everybody()) {
        EXPECT_TRUE(p->WaitClosed());
    }
    EXPECT_EQ(m_core->FindTable(kTable), nullptr);
    EXPECT_EQ(m_store->GameCount(), 0);
}

TEST_F(GameTest, APlayerWhoQuitsEndsTheTableForTheOthers) {
    for (const bool early : {false, true}) {
        // The first pass ends the table and closes every connection, so the second has to seat
        // everybody anew. The server itself stays.
        ToPlaying();
        if (early) {
            m_bob->SendRecord(MSG_QUIT_EARLY, QuitEarlyRecord{kBob, 1});
        } else {
            m_bob->SendRecord(MSG_QUIT, QuitRecord{0, 1, 1});
        }
        for (ScriptedPeer* p : {m_alice.get(), m_carol.get()}) {
            const auto quit = p->Expect(MSG_QUIT);
            ASSERT_TRUE(quit);
            // Whichever of the two messages Bob sent, the others get the same MSG_QUIT. His own
            // record carries 0 as its first value, so the server puts in the user id of the
            // connection it came from.
            EXPECT_EQ(*QuitRecord::Decode(quit->body), (QuitRecord{kBob, 0, 1}));
        }
        for (ScriptedPeer* p : Everybody()) {
            EXPECT_TRUE(p->WaitClosed());
        }
        // His connection is closed by now, so nothing can still be on its way to him.
        EXPECT_FALSE(m_bob->Has(MSG_QUIT));
        EXPECT_TRUE(m_log.Contains(QStringLiteral("game abandoned")));
    }
}

TEST_F(GameTest, AWatcherWhoLeavesIsToldWithEverybodyAndGoes) {
    ToPlaying();
    m_carol->SendRecord(MSG_LEAVE, LeaveRecord{kCarol, 0, 0, 0});
    ExpectEverywhere(MSG_LEAVE, Bytes(LeaveRecord{kCarol, 0, 0, 0}));
    EXPECT_TRUE(m_carol->WaitClosed());
    // The table outlives a watcher: the move still reaches Bob and Alice stays connected, unlike
    // when a player quits.
    m_alice->SendMove(Move(32, 28, 0, 1));
    EXPECT_TRUE(m_bob->Expect(MSG_MOVE));
    EXPECT_TRUE(m_alice->Connected());
}

TEST_F(GameTest, MagicActionsThatComeTooOftenAreRefusedToTheSender) {
    ToPlaying();
    MagicActionRecord action;
    action.senderId = kAlice;
    action.typeIndex = 1;
    action.actionId = 4;
    m_alice->SendRecord(MSG_MAGIC_ACTION, action);
    ExpectEverywhere(MSG_MAGIC_ACTION, Bytes(action));
    // Virtual time has not moved since the first action, so this one comes 0 ms after it, whatever
    // the real delay.
    m_alice->SendRecord(MSG_MAGIC_ACTION, action);
    const auto failure = m_alice->Expect(MSG_MAGIC_ACTION_FAILED);
    ASSERT_TRUE(failure);
    EXPECT_EQ(MagicActionFailure::Decode(failure->body)->reason, 3);
    SyncAll(*m_alice, kAlice);
    EXPECT_FALSE(m_bob->Has(MSG_MAGIC_ACTION));
    EXPECT_FALSE(m_bob->Has(MSG_MAGIC_ACTION_FAILED));

    // Five seconds on the virtual clock are enough for the next action to be accepted, and the
    // test does not have to wait for them.
    Advance(5000);
    m_alice->SendRecord(MSG_MAGIC_ACTION, action);
    EXPECT_TRUE(m_bob->Expect(MSG_MAGIC_ACTION));
}

// Either way the clients save the game themselves; the table goes on to the next game, which both may
// start, or leave.
TEST_F(GameTest, AnAgreedAdjournmentEndsTheGameAndANewOneIsOffered) {
    for (const std::int16_t leave : {0, 1}) {
        SCOPED_TRACE(leave == 1 ? "adjourn and leave" : "adjourn and go on");
        // The peers of the pass before are let go first, while the server they are connected to
        // still exists; then the fixture is built anew, with an empty store.
        m_alice.reset();
        m_bob.reset();
        m_carol.reset();
        TearDown();
        SetUp();
        ToPlaying();
        Play(*m_alice, Move(32, 28, 0, 1));
        RelayRecord(*m_alice, MSG_ADJOURN_REQUEST, AdjournRequest{0, 1, leave});
        RelayRecord(*m_bob, MSG_ADJOURN_REPLY, AdjournReply{1, 1, 1, 0});
        ASSERT_TRUE(m_alice->Expect(MSG_TABLE_RESET));
        ASSERT_TRUE(m_bob->Expect(MSG_TABLE_RESET));
        // An adjourned game has no result, so nothing is stored for it.
        EXPECT_EQ(m_store->GameCount(), 0);
        m_alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
        m_bob->SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
        ASSERT_TRUE(m_alice->Expect(MSG_GAME_SETTINGS));
        RelayRecord(*m_alice, MSG_START, StartRequest{0, 1});
        RelayRecord(*m_bob, MSG_START, StartRequest{1, 1});
        EXPECT_TRUE(m_alice->Expect(MSG_GAME_BEGIN));
        EXPECT_FALSE(m_log.Contains(QStringLiteral("refused")));
    }
}

TEST_F(GameTest, AfterAnAdjournmentToLeaveBothPlayersCanGo) {
    ToPlaying();
    RelayRecord(*m_alice, MSG_ADJOURN_REQUEST, AdjournRequest{0, 1, 1});
    RelayRecord(*m_bob, MSG_ADJOURN_REPLY, AdjournReply{1, 1, 1, 0});
    ASSERT_TRUE(m_alice->Expect(MSG_TABLE_RESET));
    // Alice goes without answering the reset, so leaving does not depend on the next game being
    // set up. Her quit ends the table for Bob as well, who sends nothing himself.
    m_alice->SendRecord(MSG_QUIT, QuitRecord{0, 0, 0});
    EXPECT_TRUE(m_alice->WaitClosed());
    EXPECT_TRUE(m_bob->Expect(MSG_QUIT));
    EXPECT_TRUE(m_bob->WaitClosed());
    EXPECT_EQ(m_store->GameCount(), 0);
}

// Nobody presses start in this test: Bob's yes alone sets the game going. The capture at the end
// would be impossible from the opening position, where 28 is empty, so it proves that the stored
// moves were played.
TEST_F(GameTest, AnAgreedResumeGoesOnFromTheStoredMoves) {
    ToReady();
    Relay(*m_alice, MSG_RESUME_REQUEST, *AlicesResume().Encode());
    RelayRecord(*m_bob, MSG_RESUME_REPLY, ResumeReply{1, 1});
    // The game goes on after 32-28 19-23: Alice's capture is legal.
    Play(*m_alice, Move(28, 19, 0, 2));
}

TEST_F(GameTest, AResumeOfAnotherGameIsNotPassedOn) {
    ToReady();
    // Builds a request by Alice against the user `second`, so that the two calls below can each
    // get one thing wrong: first the moves with the right opponent, then the opponent with a legal
    // move.
    const auto request = [](std::vector<MoveRecord> moves, std::uint32_t second) {
        ResumeRequest resume;
        resume.header.userId = {kAlice, second};
        resume.header.side = {0, 1};
        resume.moves = std::move(moves);
        return *resume.Encode();
    };
    m_alice->Send(MSG_RESUME_REQUEST, request({Move(32, 28, 0, 1), Move(28, 22, 0, 2)}, kBob)); // not legal
    m_alice->Send(MSG_RESUME_REQUEST, request({Move(32, 28, 0, 1)}, kDave)); // not his table
    SyncAll(*m_alice, kAlice);
    EXPECT_FALSE(m_bob->Has(MSG_RESUME_REQUEST));
}

// The draws the server counts: its result, then the scores.
TEST_F(GameTest, CountedDrawsAreDeclaredByTheServer) {
    struct Case {
        server::CountedDrawLimits limits;
        std::int16_t reason;
    };
    // The first limit counts moves without a capture and the third counts moves in all. Each case
    // sets one of them to 1 and leaves the other far away, so 32-28 19-23, one move of each side,
    // can reach only that one.
    const Case cases[] = {
        {{1, 25, 200}, reason::kNoCapture60},  // a move of each side without a capture
        {{60, 25, 1}, reason::kNoDecision200}, // a move of each side in all
    };
    for (const Case& c : cases) {
        server::ServerOptions options;
        server::TableSettings settings;
        settings.draws = c.limits;
        options.tables.Set(kTable, settings);
        // The TCP server goes before the core it was built on. The store is kept, and so the draws
        // add up from case to case.
        m_tcp.reset();
        m_core.reset();
        StartServer(std::move(options));
        ToPlaying();
        Play(*m_alice, Move(32, 28, 0, 1));
        Play(*m_bob, Move(19, 23, 1, 1));
        ExpectEverywhere(MSG_GAME_RESULT, Bytes(ResultRecord{1, kResultKindDraw, 1, c.reason}));
        ScoreBlock expected;
        expected.equalnum = {1, 1};
        if (c.reason == reason::kNoDecision200) {
            expected.equalnum = {2, 2}; // the second case adds to the first one's draw
        }
        ExpectEverywhere(MSG_GAME_SCORE, Bytes(expected));
    }
}

} // namespace
} // namespace tavlero::test
