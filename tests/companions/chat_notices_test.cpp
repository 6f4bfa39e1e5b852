// The chat view's notices: of the chat's records the connection posts to it, and of the people feed's
// arrivals and departures.
#include "chat_fixture.h"
#include "platform/table_context.h"
#include "players/people_feed.h"
#include "protocol/connection/record_owners.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/message_types.h"
#include "protocol/person_wire_record.h"
#include "tests/support/received_envelope.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::Gbk;

// The view lives in the fixture base and the feed in this class, so the feed is destroyed first.
// The view must therefore not reach for the feed while it is being destroyed.
class ChatNoticesTest : public ::testing::Test, protected test::ChatFixture {
protected:
    // The body runs after the members below are built, so the feed already exists when the view is
    // told to follow it.
    ChatNoticesTest() { View().Follow(feed); }
    // As the connection hands a message to its owners: the chat's to the view, the people's to the feed.
    void Receive(MessageType type, std::span<const std::uint8_t> body) {
        // A body that yields no envelope is handed to nobody.
        if (const auto message = test::EnvelopeOf(type, body)) {
            // The kinds are bits, so a record can concern the chat and others as well. The view
            // sees it first, and the feed is then given the record whatever its kind.
            if ((KindsOf(message->Record()) & kChatRecords) != 0) {
                View().OnServerMessage(*message);
            }
            feed.Take(message->Record());
        }
    }
    // The constraint keeps byte vectors out of this overload. Without it a std::vector would match
    // the template exactly, be preferred to the conversion to a span, and fail to compile for lack
    // of Encode().
    template <class Record>
        requires requires(const Record& r) { r.Encode(); }
    void Receive(MessageType type, const Record& record) {
        // The encoded bytes are held in a local because the span only points at them and must stay
        // valid until Receive returns.
        const auto bytes = record.Encode();
        Receive(type, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    }
    // These three are declared in the order they need each other: the registry takes the context
    // and the feed takes the registry.
    ScopedTableContext scope;
    CPlayerManager registry{*scope};
    PeopleFeed feed{registry};

    QColor LastColour() {
        // This is the colour of the newest notice, read from the first fragment of the last block.
        return Control().Display()->document()->lastBlock().begin().fragment().charFormat().foreground().color();
    }
};

TEST_F(ChatNoticesTest, ComingLeavingAndDroppingOut) {
    Receive(MSG_PERSON_ENTERED, PersonEntered{1003, 0, 0});
    EXPECT_EQ(LastColour(), QColor(0, 0, 0));
    Receive(MSG_PERSON_DISCONNECTED, PersonDisconnected{1002, 1, 0});
    EXPECT_EQ(LastColour(), QColor(255, 0, 0));
    Receive(MSG_PERSON_ENTERED, PersonEntered{1002, 1, 0});
    // The names come from the fixture's own people, which the feed does not change. Carol can
    // therefore still be named when the next message says that she dropped out.
    Receive(MSG_LEAVE, LeaveRecord{1003, 0, 0, 0});
    Receive(MSG_PERSON_DISCONNECTED, PersonDisconnected{1003, 0, 0});
    // The local user's own entry is announced here, whereas a person record about him stays
    // silent, as a later test shows.
    Receive(MSG_PERSON_ENTERED, PersonEntered{1001, 0, 0});
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("carol 进来了!"), QStringLiteral("bob断线了，请稍候……"),
                                    QStringLiteral("bob 进来了!"), QStringLiteral("carol 离开了!"),
                                    QStringLiteral("carol断线了，请稍候……"), QStringLiteral("alice 进来了!")}));
}

TEST_F(ChatNoticesTest, UnknownPeopleAndBadBodiesWriteNothing) {
    // 4242 is not among the fixture's people, so there is no name to write.
    Receive(MSG_PERSON_ENTERED, PersonEntered{4242, 0, 0});
    Receive(MSG_LEAVE, LeaveRecord{4242, 0, 0, 0});
    Receive(MSG_PERSON_DISCONNECTED, PersonDisconnected{4242, 0, 0});
    const std::vector<std::uint8_t> junk(3, 0xFF);
    for (MessageType type : {MSG_PERSON_ENTERED, MSG_LEAVE, MSG_PERSON_DISCONNECTED, MSG_PERSON_INFO,
                             MSG_PLAYTIME_NOTICE, MSG_CHAT}) {
        Receive(type, junk);
    }
    // Without a local user nobody's coming in is told.
    people.localId = 4242;
    // Bob is known and would normally be announced, so the silence comes from LocalPerson()
    // finding nobody under 4242.
    Receive(MSG_PERSON_ENTERED, PersonEntered{1002, 1, 0});
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(ChatNoticesTest, APersonRecordTellsOfSomebodyElseComingIn) {
    PersonWireRecord record;
    record.id = 1001; // the local player
    record.username = "alice";
    Receive(MSG_PERSON_INFO, record);
    EXPECT_TRUE(Lines().isEmpty());
    record.id = 2000; // not in the registry yet: the record names him
    record.username = Gbk("新人");
    Receive(MSG_PERSON_INFO, record);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("新人 进来了!")});
}

TEST_F(ChatNoticesTest, PlaytimeWarningsOnlyForTheLocalSeatedPlayersSeat) {
    struct Case {
        std::uint32_t local;
        std::int16_t seat, level;
        const char* line; // nullptr: nothing written
    } const cases[] = {
        {1001, 0, 1, "防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分减半！"},
        {1001, 0, 2, "防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分为0！"},
        {1001, 0, 3, nullptr},
        {1001, 0, 0, nullptr},
        {1001, 1, 1, nullptr}, // the other seat
        {1003, 0, 1, nullptr}, // the right seat, but watching
    };
    // The cases share one view and its lines pile up, so each case is compared with the count
    // taken just before its message. The local user also changes between cases, so the view has to
    // look him up each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " " << c.seat << " " << c.level);
        people.localId = c.local;
        const int before = Lines().size();
        Receive(MSG_PLAYTIME_NOTICE, PlaytimeNotice{c.seat, c.level});
        if (c.line == nullptr) {
            EXPECT_EQ(Lines().size(), before);
        } else {
            // back() needs at least one line, so a wrong count ends the test here.
            ASSERT_EQ(Lines().size(), before + 1);
            EXPECT_EQ(Lines().back(), QString::fromUtf8(c.line));
            EXPECT_EQ(LastColour(), QColor(255, 0, 0));
        }
    }
}

} // namespace
} // namespace tavlero
