// The table model as its observers see it: the order of its signals around a relayed move, a 663 taken
// from the envelope's decoded record, and a bad body refused once, where it is read, with nothing changed.

#include "players/people_feed.h"
#include "players/player_manager.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/person_wire_record.h"
#include "protocol/protocol_log.h"
#include "protocol/record_lists.h"
#include "tests/support/received_envelope.h"
#include "tests/support/table_fakes.h"
#include "tests/support/table_setup.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class TableModelTest : public ::testing::Test {
protected:
    void Deliver(const CMessageRev& message) { t.model.OnGameMessage(message); }
    FlowTable t;
};

TEST_F(TableModelTest, ARelayedMoveReachesTheObserversAfterTheModelActedOnIt) {
    t.BeginGame();
    std::vector<std::string> seen;
    const MoveRecord move = t.LegalMove();
    QObject::connect(&t.model, &CTableModel::selectionCleared, [&] { seen.push_back("selection"); });
    QObject::connect(&t.model, &CTableModel::lastMoveChanged, [&](auto) { seen.push_back("last move"); });
    QObject::connect(&t.model, &CTableModel::moveApplied,
                     [&](const AppliedMove&) { seen.push_back("animate"); });
    QObject::connect(&t.model, &CTableModel::positionChanged, [&] { seen.push_back("repaint"); });
    QObject::connect(&t.model, &CTableModel::serverMessage, [&](const CMessageRev& m) {
        // By now the position holds the move.
        seen.push_back(m.type() == MSG_MOVE && t.diagram.GetMoveCount() == 1 ? "message after move" : "?");
    });
    t.Deliver(MSG_MOVE, MoveWireRecord{move});
    EXPECT_EQ(seen, (std::vector<std::string>{"selection", "last move", "animate", "repaint",
                                              "message after move"}));
    EXPECT_EQ(t.seats.seatToMove, 1);
}

TEST_F(TableModelTest, ARestoreIsTakenFromTheEnvelopesRecord) {
    RestoreState state;
    state.firstMoveSeat = 1;
    state.TakeBackLimit = 2;
    state.MoveTime = 45;
    // The record the frame decoded is what counts.
    RestoreState decoded = state;
    decoded.TakeBackLimit = 4;
    Deliver(CMessageRev(RestoreState::kSize, test::RecordOf<MSG_RESTORE_TABLE>(decoded)));
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.context().TakeBackLimit, 4);
    EXPECT_EQ(t.tablePort.clock[1], 45);
    EXPECT_EQ(t.seats.firstMoveSeat, 1);

    // A 663 whose record did not decode reaches nothing.
    test::TableSetUp(t.context()).TakeBackLimit(0);
    const auto broken = test::EnvelopeOf(MSG_RESTORE_TABLE, std::vector<std::uint8_t>(3));
    EXPECT_FALSE(broken);
    EXPECT_EQ(t.context().TakeBackLimit, 0);
}

// After a reconnection the clock goes on with the table's own count of the move in progress only when
// the restore brings back the very game the board showed: as many moves (a new game that has just begun
// has none) and the same ones, route for route. Otherwise the server's time stands.
TEST(TableModelRestore, KeepsItsOwnCountOfTheMoveOnlyForTheGameTheBoardShowed) {
    struct Case {
        const char* name;
        std::int16_t moveCount;
        std::int16_t routeIndex; // of the restored move
        std::int16_t elapsed;
    } const cases[] = {
        {"the same game", 1, 0, 20},
        {"a new game at its start", 0, 0, 3},
        {"a move by another route", 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowTable t;
        GameSettings settings;
        settings.TotalTime = 1800;
        settings.MoveTime = 60;
        settings.MoveAllowance = 10;
        t.Deliver(MSG_GAME_SETTINGS, settings);
        t.BeginGame();
        const MoveRecord move = t.LegalMove();
        t.Deliver(MSG_MOVE, MoveWireRecord{move});
        t.env.clock().advance(20000);
        ASSERT_EQ(t.model.ClockSettings().GetElapsed(), 20);

        RestoreState restore;
        restore.TotalTime = 1800;
        restore.MoveTime = 60;
        restore.MoveAllowance = 10;
        restore.m_nRecoverUsedTime = 3; // what the server measured of the move in progress
        restore.moveCount = c.moveCount;
        t.Deliver(MSG_RESTORE_TABLE, restore);
        if (c.moveCount > 0) {
            MoveRecord restored = move;
            restored.routeIndex = c.routeIndex;
            t.Deliver(MSG_RESTORE_MOVES, EncodeMoveList(std::vector{restored}));
            t.Deliver(MSG_MOVE, MoveWireRecord{restored}); // the replay the flow posts
        }
        EXPECT_EQ(t.model.ClockSettings().GetElapsed(), c.elapsed);
    }
}

// The people the server announces: entered into the registry before anyone observes the message, a
// leaving watcher let go only after everyone has; the local user leaving ends the game. A model over
// fake seats keeps no people.
// The people are the feed's: the model hears of them from its signals before any window does (it
// connected first), a person who leaves is still in the registry for everyone who hears of it, and the
// local user leaving ends the game. Handed to the model, a people message changes nothing.
TEST(TableModelPeople, TheModelHearsThePeopleFromTheFeedFirst) {
    TestTable env;
    env.context().Lobby.subtype = 1;
    env.context().Lobby.seatCount = 2;
    CPlayerManager players(env.context());
    PERSON me;
    me.id = 1;
    me.status = 4;
    me.seatno = 0;
    players.AddFromLobby(me);
    players.SetMyId(1);
    PeopleFeed people(players);
    CPlayerTimeControl clockSettings;
    CTableModel model(env.context(), people, clockSettings);
    std::vector<std::string> seen;
    QObject::connect(&model, &CTableModel::seatsChanged, [&] { seen.push_back("seats"); });
    QObject::connect(&model, &CTableModel::stateChanged,
                     [&](TableState s) { seen.push_back("state " + std::to_string(int(s))); });
    QObject::connect(&people, &PeopleFeed::personLeaving, [&](std::uint32_t id, bool) {
        seen.push_back("window: " + std::to_string(id) + (players.IsAtTable(id) ? " in" : " out"));
    });
    const auto feed = [&](MessageType type, const auto& record) {
        const auto bytes = record.Encode();
        people.Take(*DecodeServerRecord(type, bytes));
    };
    PersonWireRecord watcher;
    watcher.id = 7;
    watcher.status = 5;
    watcher.seatno = 1;
    feed(MSG_PERSON_INFO, watcher);
    feed(MSG_LEAVE, LeaveRecord{7, 1, 0, 0});
    EXPECT_FALSE(players.IsAtTable(7));
    feed(MSG_LEAVE, LeaveRecord{1, 0, -1, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"seats", "window: 7 in", "state 3", "window: 1 in"}));
    EXPECT_EQ(env.context().TableState, TableState::kGameOver);
    EXPECT_NE(players.GetMe(), nullptr);

    watcher.id = 8;
    model.OnGameMessage(*test::EnvelopeOf(MSG_PERSON_INFO, watcher.Encode()));
    EXPECT_FALSE(players.IsAtTable(8));

    FlowTable fake;
    EXPECT_EQ(fake.model.Registry(), nullptr);
    EXPECT_EQ(fake.model.People(), nullptr);
}

// What the windows repaint on: a game's settings are taken and the sides dealt; a relayed move changes
// the clocks' move numbers.
TEST_F(TableModelTest, TheSettingsTheSidesAndTheMoveNumbersHaveTheirOwnSignals) {
    std::vector<std::string> seen;
    QObject::connect(&t.model, &CTableModel::settingsTaken, [&] { seen.push_back("settings"); });
    QObject::connect(&t.model, &CTableModel::sidesDealt, [&] { seen.push_back("sides"); });
    QObject::connect(&t.model, &CTableModel::moveNumbersChanged, [&] { seen.push_back("move numbers"); });
    t.BeginGame();
    EXPECT_EQ(seen, (std::vector<std::string>{}));
    GameSettings settings;
    settings.firstMoveSeat = 0;
    t.Deliver(MSG_GAME_SETTINGS, settings);
    EXPECT_EQ(seen, (std::vector<std::string>{"move numbers", "settings", "sides"}));
    seen.clear();
    t.Relay();
    EXPECT_EQ(seen, (std::vector<std::string>{"move numbers"}));
}

// The table-wide values the connection's news change are the model's to write: the link going down
// clears the opponent-dropped flag and the handshake, a seated player's line going sets the flag and his
// coming back clears it, and the server ending the table or the connection giving up ends the game.
TEST(TableModelValues, TheModelWritesWhatTheConnectionAndThePeopleMessagesMeanForTheTable) {
    TestTable env;
    env.context().Lobby.subtype = 1;
    env.context().Lobby.seatCount = 2;
    CPlayerManager players(env.context());
    const auto add = [&](std::uint32_t id, std::int16_t status, std::int16_t seat) {
        PERSON p;
        p.id = id;
        p.status = status;
        p.seatno = seat;
        players.AddFromLobby(p);
    };
    add(1, kSeatedStatus, 0);  // the local player
    add(2, kSeatedStatus, 1);  // his opponent
    add(3, kWatcherStatus, 0); // a watcher
    players.SetMyId(1);
    PeopleFeed people(players);
    CPlayerTimeControl clockSettings;
    CTableModel model(env.context(), people, clockSettings);
    const TableContext& table = env.context();
    const auto deliver = [&](MessageType type, const auto& record) {
        const auto bytes = record.Encode();
        model.OnGameMessage(*test::EnvelopeOf(type, bytes));
    };

    deliver(MSG_PERSON_DISCONNECTED, PersonDisconnected{3, 0, 0});
    EXPECT_FALSE(table.OpponentDropped) << "a watcher's line";
    deliver(MSG_PERSON_DISCONNECTED, PersonDisconnected{2, 1, 0});
    EXPECT_TRUE(table.OpponentDropped);
    deliver(MSG_PERSON_ENTERED, PersonEntered{1, 0, 0});
    EXPECT_TRUE(table.OpponentDropped) << "the local player coming in is not the opponent";
    deliver(MSG_PERSON_ENTERED, PersonEntered{2, 1, 0});
    EXPECT_FALSE(table.OpponentDropped);

    deliver(MSG_SEQUENCE_HANDSHAKE, HandshakeRecord{});
    EXPECT_TRUE(model.HandshakeSeen());
    deliver(MSG_PERSON_DISCONNECTED, PersonDisconnected{2, 1, 0});
    model.LinkDown();
    EXPECT_FALSE(table.OpponentDropped);
    EXPECT_FALSE(model.HandshakeSeen());
    deliver(MSG_SEQUENCE_HANDSHAKE, HandshakeRecord{});
    model.LinkUp();
    EXPECT_FALSE(model.HandshakeSeen()) << "a new connection waits for its own handshake";

    std::vector<TableState> states;
    QObject::connect(&model, &CTableModel::stateChanged, [&](TableState s) { states.push_back(s); });
    deliver(MSG_RESET_ACK, ResetAck{1, 1});
    EXPECT_EQ(table.TableState, TableState::kWaiting) << "another seat's acknowledgement";
    deliver(MSG_RESET_ACK, ResetAck{0, 1});
    model.EndedByServer();
    model.GaveUp();
    EXPECT_EQ(states, (std::vector{TableState::kReady, TableState::kEndedByServer, TableState::kGameOver}));
}

// Collects what the protocol's log writes while a test runs.
std::vector<QString> g_logged;
void Keep(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QString::fromUtf8(context.category) == QStringLiteral("tavlero.protocol")) {
        g_logged.push_back(text);
    }
}

TEST_F(TableModelTest, ABadBodyIsNotedOnceWithItsReasonAndChangesNothing) {
    EXPECT_FALSE(lcProtocol().isInfoEnabled()) << "quiet by default";
    QLoggingCategory::setFilterRules(QStringLiteral("tavlero.protocol.info=true"));
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Keep);
    t.BeginGame();
    const std::size_t sentBefore = t.outgoing.sent.size();
    t.Deliver(MSG_MOVE, std::vector<std::uint8_t>(5));         // the flow and the buttons both read 631
    t.Deliver(MSG_GAME_SETTINGS, std::vector<std::uint8_t>{}); // so do the seats and the buttons 606
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    // Refused where it is read, once, whoever would have acted on it.
    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("refused MSG_MOVE (5 bytes): ")));
    EXPECT_TRUE(g_logged[0].contains(QString::fromUtf8(DescribeProtocolError(ProtocolError::kWrongSize))));
    EXPECT_TRUE(g_logged[1].startsWith(QStringLiteral("refused MSG_GAME_SETTINGS (0 bytes)")));
    EXPECT_EQ(t.diagram.GetMoveCount(), 0);
    EXPECT_EQ(t.outgoing.sent.size(), sentBefore);
}

} // namespace
} // namespace tavlero::test
