// What a request to close the table means.

#include "protocol/connection_records.h"
#include "tests/connection/connection_fixture.h"
#include "tests/support/table_setup.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using CloseTest = ConnectionTest;

// Splits each raw message the control recorded into its type, sequence and payload, in sending
// order. The result is a copy, so a test has to call this again after a further request.
std::vector<SentMessage> Sent(const FakeSocketControl& control) {
    std::vector<SentMessage> out;
    for (const auto& bytes : control.sent()) {
        out.push_back(TakeApart(bytes));
    }
    return out;
}

// Makes two requests on one table. The second can only lead to a quit if the cancelled first one
// left the dropped opponent and the running game untouched.
TEST_F(CloseTest, WhileTheOpponentIsDroppedCancelLeavesEverythingAsItWas) {
    ConnectNow();
    Handshake();
    test::TableSetUp(table()).OpponentDropped(true);
    test::TableSetUp(table()).State(TableState::kPlaying);
    // The answer is set up before the request because OnCloseRequest puts the question and acts on
    // the reply within the same call.
    t.prompter().answerBox(platform::Answer::Cancel);
    EXPECT_FALSE(frame.OnCloseRequest());
    ASSERT_EQ(t.prompter().prompts().size(), 1u);
    const Prompt& asked = t.prompter().prompts()[0];
    EXPECT_EQ(asked.text, QString::fromUtf8("对方断线了，您确定不再等待一会了么？"));
    EXPECT_EQ(asked.icon, platform::MessageIcon::Question);
    EXPECT_EQ(asked.buttons, platform::MessageButtons::OkCancel);
    EXPECT_TRUE(control.sent().empty());
    EXPECT_TRUE(table().OpponentDropped);
    EXPECT_EQ(table().TableState, TableState::kPlaying);
    EXPECT_FALSE(frame.Closing());
    EXPECT_TRUE(host.shown.empty());

    // With Ok the game is given up at once: a quit message goes out and the request is granted,
    // without the exit request that a running game otherwise puts to the opponent.
    t.prompter().answerBox(platform::Answer::Ok);
    EXPECT_TRUE(frame.OnCloseRequest());
    const auto sent = Sent(control);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_QUIT);
    EXPECT_EQ(*QuitRecord::Decode(sent[0].payload), (QuitRecord{0, 0, 0}));
}

TEST_F(CloseTest, TheRoleAndTheStateOfTheGameDecideWhatClosingSends) {
    // The numbers are raw enum values, cast when the table is set up. As the row names show,
    // watchMode 5 is a watcher and 4 a player, while tableState 2 is a running game and 1 the time
    // between games.
    struct Case {
        const char* name;
        std::int16_t watchMode;
        std::int16_t tableState;
        std::int16_t connectionDown;
        bool offline;
        bool handshake;
        bool closes;
        MessageType sent; // 0: nothing
    };
    const Case cases[] = {
        {"watcher leaves", 5, 2, 0, false, true, true, MSG_LEAVE},
        {"player in a game asks the opponent", 4, 2, 0, false, true, false, 0},
        {"player in a game with the link down quits", 4, 2, 1, false, true, true, MSG_QUIT},
        {"player between games quits", 4, 1, 0, false, true, true, MSG_QUIT},
        {"player before the handshake quits early", 4, 0, 0, false, false, true, MSG_QUIT_EARLY},
    };
    // This number comes back as the third field of the watcher's LeaveRecord, {1001, 0, 2, 0}, so
    // a leave message built without it would fail the first row.
    people.persons[1001].watchno = 2;
    for (const Case& c : cases) {
        // The rows share one fixture and most of them end in a granted close, so each starts from
        // a reset state and a new connection.
        state().Reset();
        ConnectNow();
        if (c.handshake) {
            Handshake();
        }
        host.shown.clear();
        // The row's values go in after the handshake, so they are what the close request finds.
        table().WatchMode = static_cast<WatchMode>(c.watchMode);
        test::TableSetUp(table()).State(static_cast<TableState>(c.tableState));
        table().ConnectionDown = c.connectionDown;
        table().OfflineReview = c.offline;
        EXPECT_EQ(frame.OnCloseRequest(), c.closes) << c.name;
        const auto sent = Sent(control);
        // Asking the opponent sends nothing through the control: the request is refused for now
        // and the host is told to show "exit-request". The checks below need a message, so the row
        // ends here.
        if (c.sent == 0) {
            EXPECT_TRUE(sent.empty()) << c.name;
            ASSERT_EQ(host.shown.size(), 1u) << c.name;
            EXPECT_EQ(host.shown[0].what, "exit-request");
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].type, c.sent) << c.name;
        if (c.sent == MSG_LEAVE) {
            EXPECT_EQ(*LeaveRecord::Decode(sent[0].payload), (LeaveRecord{1001, 0, 2, 0}));
        } else if (c.sent == MSG_QUIT) {
            EXPECT_EQ(*QuitRecord::Decode(sent[0].payload), (QuitRecord{0, 0, 0}));
        } else {
            // Unlike the ordinary quit, whose fields are all zero, the early one names the user,
            // 1001.
            EXPECT_EQ(*QuitEarlyRecord::Decode(sent[0].payload), (QuitEarlyRecord{1001, 0}));
            EXPECT_EQ(sent[0].sequence, 5000) << "the sequence value stays at its initial value";
        }
    }
}

TEST_F(CloseTest, OnceTheTableIsClosingTheNextRequestClosesAtOnce) {
    ConnectNow();
    Handshake();
    test::TableSetUp(table()).State(TableState::kPlaying); // would otherwise ask the opponent
    frame.CloseTable();
    // The closing mark has to be set as soon as CloseTable returns, before Deliver runs, since it
    // is what lets the next request skip the question to the opponent.
    EXPECT_TRUE(frame.Closing());
    Deliver();
    // The count is exact, so a second close of the window would fail here as well.
    EXPECT_EQ(frameWindow.closed, 1);
    EXPECT_TRUE(control.sent().empty());
    EXPECT_TRUE(host.shown.empty());
}

} // namespace
} // namespace tavlero::test
