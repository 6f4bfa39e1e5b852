// The server's people messages entered into the player registry and told on as the feed's signals: who
// arrives, who leaves, the scores.
#include "platform/table_context.h"
#include "players/people_feed.h"
#include "players/player_manager.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection_records.h"
#include "protocol/game_records.h"
#include "protocol/record_lists.h"
#include "protocol/server_records.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavlero {
namespace {

// One name fills both username and nickname. The picture id follows from the id, so id 2 gives 2 %
// 7 = 2, which the list test checks.
PersonWireRecord Wire(std::uint32_t id, const char* name, std::int16_t status, std::int16_t seat) {
    PersonWireRecord r;
    r.id = id;
    r.username = name;
    r.nickname = name;
    r.status = status;
    r.seatno = seat;
    r.headpicid = std::int16_t(id % 7);
    return r;
}

// Copies any encoded record into a resizable vector, so that a test can shorten the body before
// feeding it.
std::vector<std::uint8_t> Bytes(const auto& record) {
    const auto b = record.Encode();
    return {b.begin(), b.end()};
}

// Seats the local user, id 1, on seat 0 of a two-seat table and leaves seat 1 for the tests to
// fill. In the records they feed, status 4 is a seated player and 5 a watcher.
class PeopleFeedTest : public ::testing::Test {
protected:
    PeopleFeedTest() {
        test::EnsureQtApp(); // the feed takes posted messages
        scope->Lobby.seatCount = 2;
        PERSON me;
        me.id = 1;
        me.username = "me";
        me.status = 4;
        me.seatno = 0;
        players.AddFromLobby(me);
        players.SetMyId(1);
    }
    // What the feed told of one message, as its observers see it.
    struct Told {
        // Filled by both the list signal and the single-arrival signal, so the tests read one
        // field for either message.
        std::vector<std::uint32_t> entered;
        std::optional<std::uint32_t> left;
        bool localLeft = false;
        // Taken while the leaving signal is being delivered, which shows whether observers can
        // still look the person up.
        bool leftStillKnown = false;
        std::vector<std::int16_t> scoredSeats;
        // The two flags need no check here, since they are set only together with left.
        bool Empty() const { return entered.empty() && !left && scoredSeats.empty(); }
    };
    // As the table reads a message: decoded by the route table, then posted to the feed.
    Told Feed(MessageType type, const std::vector<std::uint8_t>& body) {
        Told told;
        // The context object of all the connections below. It dies when the call returns and takes
        // them with it, so a later message cannot write into this call's result.
        QObject receiver;
        QObject::connect(&feed, &PeopleFeed::listTaken, &receiver, [&](const std::vector<PersonWireRecord>& list) {
            for (const PersonWireRecord& person : list) {
                told.entered.push_back(person.id);
            }
        });
        QObject::connect(&feed, &PeopleFeed::personArrived, &receiver,
                         [&](const TablePerson& person) { told.entered.push_back(person.id); });
        QObject::connect(&feed, &PeopleFeed::personLeaving, &receiver, [&](std::uint32_t id, bool local) {
            told.left = id;
            told.localLeft = local;
            told.leftStillKnown = players.IsAtTable(id);
        });
        QObject::connect(&feed, &PeopleFeed::scoresTaken, &receiver,
                         [&](const std::vector<std::int16_t>& seats) { told.scoredSeats = seats; });
        // A body that does not decode is never posted, so the result stays empty; the tests for
        // damaged and short messages rely on this.
        if (auto record = DecodeServerRecord(type, body)) {
            PostEnvelope(&feed, std::make_shared<const CMessageRev>(std::int32_t(body.size()), std::move(*record)));
            // Posting only queues the message. Draining delivers it now, while the receiver and
            // the result still exist.
            platform::drainMessages();
        }
        return told;
    }

    // The order of these three matters: the manager is built on the scope's table and the feed on
    // the manager, and they are destroyed in reverse.
    ScopedTableContext scope;
    CPlayerManager players{*scope};
    PeopleFeed feed{players};
};

TEST_F(PeopleFeedTest, AListOfWholeRecordsEntersEveryoneInOrder) {
    const std::vector<PersonWireRecord> list = {Wire(2, "opponent", 4, 1), Wire(3, "watcher", 5, 0)};
    const Told change = Feed(MSG_PERSON_LIST, EncodePersonList(list));
    EXPECT_EQ(change.entered, (std::vector<std::uint32_t>{2, 3}));
    // Status 4 put id 2 on seat 1, while status 5 files id 3 under the watchers, by id.
    ASSERT_NE(players.GetSeated(1), nullptr);
    EXPECT_EQ(players.GetSeated(1)->username, "opponent");
    EXPECT_EQ(players.GetSeated(1)->headpicid, 2);
    EXPECT_EQ(players.Watchers().count(3), 1u);

    // A list damaged after its first records keeps those: 300 bytes hold one record and a piece, and a
    // second record without its zero byte is refused alone. Damage in the first record enters nobody.
    std::vector<std::uint8_t> odd = EncodePersonList(std::vector{Wire(4, "late", 5, 0)});
    // Records lie 256 bytes apart, so 300 bytes leave 44 after the first, too few for another.
    odd.resize(300);
    EXPECT_EQ(Feed(MSG_PERSON_LIST, odd).entered, (std::vector<std::uint32_t>{4}));
    std::vector<std::uint8_t> broken = EncodePersonList(std::vector{Wire(5, "a", 5, 0), Wire(6, "b", 5, 0)});
    // 256 bytes lead to the second record and 4 more to the text inside it. Filling 34 bytes with
    // x leaves that text no terminating zero, so id 6 is refused while id 5 before it is kept.
    std::fill(broken.begin() + 256 + 4, broken.begin() + 256 + 4 + 34, 'x');
    EXPECT_EQ(Feed(MSG_PERSON_LIST, broken).entered, (std::vector<std::uint32_t>{5}));
    EXPECT_FALSE(players.IsAtTable(6));
    std::vector<std::uint8_t> first = EncodePersonList(std::vector{Wire(8, "c", 5, 0)});
    std::fill(first.begin() + 4, first.begin() + 4 + 34, 'x');
    EXPECT_TRUE(Feed(MSG_PERSON_LIST, first).Empty());
    EXPECT_FALSE(players.IsAtTable(8));
}

TEST_F(PeopleFeedTest, OneArrivalIsEnteredAndAShortRecordIsNot) {
    EXPECT_EQ(Feed(MSG_PERSON_INFO, Bytes(Wire(7, "late", 5, 1))).entered, (std::vector<std::uint32_t>{7}));
    EXPECT_TRUE(players.IsAtTable(7));
    std::vector<std::uint8_t> shortBody = Bytes(Wire(8, "short", 5, 1));
    // One missing byte is enough to refuse the whole record: nothing is signalled and the registry
    // stays as it was.
    shortBody.pop_back();
    EXPECT_TRUE(Feed(MSG_PERSON_INFO, shortBody).Empty());
    EXPECT_FALSE(players.IsAtTable(8));
}

TEST_F(PeopleFeedTest, LeavingRemovesAWatcherButNeverTheLocalUserOrAPlayer) {
    Feed(MSG_PERSON_LIST, EncodePersonList(std::vector{Wire(2, "opponent", 4, 1), Wire(3, "watcher", 5, 0)}));

    Told change = Feed(MSG_LEAVE, Bytes(LeaveRecord{3, 0, 1, 0}));
    EXPECT_EQ(change.left, 3u);
    EXPECT_FALSE(change.localLeft);
    EXPECT_TRUE(change.leftStillKnown); // still there for whoever wants his name
    // The removal comes after the signal: the watcher was still known inside it and is gone once
    // the message has been handled.
    EXPECT_FALSE(players.IsAtTable(3));

    change = Feed(MSG_LEAVE, Bytes(LeaveRecord{2, 1, -1, 0}));
    // The leaving of a seated player is signalled like any other, but his entry and his seat are
    // kept.
    EXPECT_EQ(change.left, 2u);
    EXPECT_TRUE(players.IsAtTable(2)); // seated players stay

    change = Feed(MSG_LEAVE, Bytes(LeaveRecord{1, 0, -1, 0}));
    // Id 1 is the local user: the signal marks him as local, and he stays in the registry.
    EXPECT_TRUE(change.localLeft);
    EXPECT_NE(players.GetMe(), nullptr);

    // A body of 11 bytes is refused as a leave message and gives no signal.
    EXPECT_TRUE(Feed(MSG_LEAVE, std::vector<std::uint8_t>(11)).Empty());
}

TEST_F(PeopleFeedTest, TheScoresGoToTheSeatedPlayers) {
    ScoreBlock scores;
    // The arrays are indexed by seat: seat 0 gets 1510, 4, 3, 2 and seat 1 gets 1490, 3, 4, 2, the
    // tuple compared below.
    scores.gamescore = {1510, 1490};
    scores.winnum = {4, 3};
    scores.losenum = {3, 4};
    scores.equalnum = {2, 2};
    // Only seat 0 is taken yet.
    EXPECT_EQ(Feed(MSG_GAME_SCORE, Bytes(scores)).scoredSeats, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(players.GetSeated(0)->gamescore, 1510);
    Feed(MSG_PERSON_INFO, Bytes(Wire(2, "opponent", 4, 1)));
    // The same block sent again reaches both seats, now that seat 1 is filled.
    EXPECT_EQ(Feed(MSG_GAME_SCORE, Bytes(scores)).scoredSeats, (std::vector<std::int16_t>{0, 1}));
    const TablePerson& opponent = *players.GetSeated(1);
    EXPECT_EQ(std::tuple(opponent.gamescore, opponent.winnum, opponent.losenum, opponent.equalnum),
              std::tuple(1490, 3, 4, 2));
    // Neither a score body of 39 bytes nor a move with an empty body makes the feed signal
    // anything.
    EXPECT_TRUE(Feed(MSG_GAME_SCORE, std::vector<std::uint8_t>(39)).Empty());
    EXPECT_TRUE(Feed(MSG_MOVE, {}).Empty());
}

} // namespace
} // namespace tavlero
