#include "model/game_clock.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/game_records.h"
#include "protocol/message_types.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "protocol/server_records.h"
#include "tests/support/table_setup.h"
#include "tests/support/test_table.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavlero {
namespace {

// The part of the main view the clock talks to: timer 1 and what the clock asks it to do.
class View : public platform::TimerReceiver, public GameClockHost {
public:
    View(CPlayerManager& players, CPlayerTimeControl& times)
        : clock(CurrentTable(), *this, *this, players, times) {}
    void onTimer(int id) override {
        if (id == kClockTimerId) {
            clock.Tick();
        }
    }
    void RepaintClocks() override { ++repaints; }
    void RepaintClockToMove() override { ++tickRepaints; }
    void MoveNumbersChanged() override { ++moveNumberChanges; }
    void BringToForeground() override { ++raised; }
    void SendResult(const ResultRecord& result) override { sent.push_back(result); }

    GameClock clock;
    int repaints = 0;
    int tickRepaints = 0;
    int moveNumberChanges = 0;
    int raised = 0;
    std::vector<ResultRecord> sent;
};

class GameClockTest : public ::testing::Test {
protected:
    GameClockTest() {
        table.context().Lobby.seatCount = 2;
        Seat(1, "me", 0);
        Seat(2, "rival", 1);
        players.SetMyId(1);
        players.SetFirstMoveSeat(0);
        players.SetSeatToMove(0);
        players.AssignSides(0);
        view.clock.PlacePanels(); // seat 0, ours, at the bottom
    }

    void Seat(std::uint32_t id, const char* name, std::int16_t seat, std::int16_t status = 4) {
        PERSON p;
        p.id = id;
        p.username = name;
        p.seatno = seat;
        p.status = status;
        players.AddFromLobby(p);
    }

    void Settings(std::int16_t total, std::int16_t move, std::int16_t allowance) {
        GameSettings s;
        s.TotalTime = total;
        s.MoveTime = move;
        s.MoveAllowance = allowance;
        ASSERT_TRUE(Take(MSG_GAME_SETTINGS, s.Encode()));
    }

    void Begin() {
        test::TableSetUp(table.context()).State(TableState::kPlaying);
        Take(MSG_GAME_BEGIN, GameBegin{0, 0}.Encode());
    }

    // A move as the server relays it; the board takes the clock field from the elapsed seconds.
    void Move(std::int16_t side, std::int16_t clockSeconds, std::int16_t number = 1) {
        MoveWireRecord m;
        m.move.side = side;
        m.move.clock = clockSeconds;
        m.move.moveNumber = number;
        m.move.from = 31;
        m.move.to = 27;
        Take(MSG_MOVE, m.Encode());
        players.AdvanceSeatToMove(true);
    }

    void Restore(std::int16_t recovered, std::int16_t moveCount, std::int16_t seatToMove,
                 std::int16_t move = 60, GameClock::RestoredGame game = GameClock::RestoredGame::kOther) {
        RestoreState r;
        r.firstMoveSeat = seatToMove;
        r.TotalTime = 1800;
        r.MoveTime = move;
        r.MoveAllowance = 10;
        r.m_nRecoverUsedTime = recovered;
        r.moveCount = moveCount;
        players.SetSeatToMove(seatToMove);
        view.clock.OnRestoreTable(r, game);
    }

    // As the table reads a message: decoded by the route table, then handed to the clock; false when it
    // was refused or is not one the clock takes.
    bool Take(MessageType type, std::span<const std::uint8_t> body) {
        const auto record = DecodeServerRecord(type, body);
        return record && view.clock.HandleMessage(*record);
    }
    // A person list as the registry took it (the model hands it to the clock from the people feed).
    void TakeList(std::span<const std::uint8_t> body) {
        const auto record = DecodeServerRecord(MSG_PERSON_LIST, body);
        if (const auto* list = record ? std::get_if<Incoming<MSG_PERSON_LIST>>(&*record) : nullptr) {
            view.clock.OnPersonList(list->record);
        }
    }

    bool Ticking() { return table.clock().isActive(view, kClockTimerId); }
    std::int16_t Elapsed() const { return times.GetElapsed(); }

    test::TestTable table;
    CPlayerManager players{table.context()};
    CPlayerTimeControl times;
    View view{players, times};
};

TEST_F(GameClockTest, EightSecondsPerMoveWinsTwoSecondsOfTotalTimeEachMove) {
    Settings(1800, 60, 10);
    Begin();
    ASSERT_TRUE(Ticking());
    EXPECT_EQ(view.raised, 1); // the game begins: the window comes to the front
    table.clock().advance(8000);
    EXPECT_EQ(Elapsed(), 8);
    Move(0, Elapsed());
    EXPECT_EQ(view.clock.Bottom().usedTime, -2);
    EXPECT_EQ(view.clock.RemainingTotal(view.clock.Bottom()), 1802);
    EXPECT_EQ(Elapsed(), 0);
    EXPECT_EQ(view.raised, 1); // our own move does not raise the window

    table.clock().advance(8000);
    Move(1, Elapsed(), 2);
    EXPECT_EQ(view.clock.Top().usedTime, -2);
    EXPECT_EQ(view.clock.Top().moveNumber, 2);
    EXPECT_EQ(view.raised, 2); // the opponent's move does
}

TEST_F(GameClockTest, SixtySecondsOnAMoveAreAllowedTheSixtyFirstLosesOnTime) {
    Settings(1800, 60, 10);
    Begin();
    table.clock().advance(61000); // elapsed reached 60 and then 61, each checked before it was counted
    EXPECT_EQ(Elapsed(), 61);
    EXPECT_TRUE(view.sent.empty());
    table.clock().advance(1000);
    ASSERT_EQ(view.sent.size(), 1u);
    EXPECT_EQ(view.sent[0], (ResultRecord{0, 1, 1, kTimeOutReason})); // sender us, winner the top seat
    EXPECT_FALSE(Ticking());
}

TEST_F(GameClockTest, TheTotalTimeRunsOutBeforeTheMoveTime) {
    Settings(100, 60, 0);
    Begin();
    Move(0, 50);
    Move(1, 5);
    table.clock().advance(51000); // 50 of 100 left: elapsed 51 is too much
    EXPECT_TRUE(view.sent.empty());
    table.clock().advance(1000);
    EXPECT_EQ(view.sent.size(), 1u);
    EXPECT_EQ(view.clock.RemainingTotal(view.clock.Bottom()), 0); // shown as 00:00, never below
    EXPECT_EQ(view.clock.RemainingMoveTime(view.clock.Bottom()), 0);
    EXPECT_EQ(GameClock::FormatClock(view.clock.RemainingTotal(view.clock.Bottom())), "00:00");
    EXPECT_EQ(view.clock.RemainingMoveTime(view.clock.Top()), 60);
}

TEST_F(GameClockTest, OnlyThePlayerToMoveDeclaresAndOnlyForHimself) {
    Settings(1800, 60, 10);
    Begin();
    players.SetSeatToMove(1); // the opponent thinks; his client will declare
    table.clock().advance(120000);
    EXPECT_TRUE(view.sent.empty());
    EXPECT_TRUE(Ticking());
    EXPECT_EQ(view.clock.RemainingMoveTime(view.clock.Top()), 0);
}

TEST_F(GameClockTest, AWatchersClockStopsWhenTheWatchedPlayerRunsOut) {
    Seat(9, "watcher", 1, 5);
    players.SetMyId(9);
    Settings(1800, 60, 10);
    Begin();
    players.SetSeatToMove(1);
    table.clock().advance(62000);
    // The watcher's client builds the 651 like a player's; the outgoing path drops it.
    ASSERT_EQ(view.sent.size(), 1u);
    EXPECT_EQ(view.sent[0].seat, 1);
    EXPECT_FALSE(Ticking());
}

// A review is no game against the clock: whichever side runs out of time, the clock stops and no result
// goes out.
TEST_F(GameClockTest, InOfflineReviewNobodyLosesOnTime) {
    table.context().OfflineReview = true;
    for (std::int16_t seat : {0, 1}) {
        Settings(1800, 60, 10);
        Begin();
        players.SetSeatToMove(seat);
        table.clock().advance(62000);
        EXPECT_TRUE(view.sent.empty()) << seat;
        EXPECT_FALSE(Ticking()) << seat;
    }
}

// The move in progress resumes with the 50 seconds the server measured, all of them on the move clock
// (the server ends the move on time from its start), and they are charged once: with the move.
TEST_F(GameClockTest, ARestoredMoveResumesWithTheTimeSpentOnItChargedOnce) {
    Settings(1800, 60, 10);
    test::TableSetUp(table.context()).State(TableState::kPlaying);
    Restore(50, 0, 1);
    EXPECT_EQ(Elapsed(), 50);
    EXPECT_EQ(view.clock.Top().usedTime, 0);
    EXPECT_TRUE(Ticking());
    EXPECT_EQ(view.clock.RemainingTotal(view.clock.Top()), 1800 - 50);
    EXPECT_EQ(view.clock.RemainingMoveTime(view.clock.Top()), 10);
    table.clock().advance(2000);
    Move(1, Elapsed());
    EXPECT_EQ(view.clock.Top().usedTime, 52 - 10);
    EXPECT_EQ(view.clock.RemainingTotal(view.clock.Top()), 1800 - 42);
}

TEST_F(GameClockTest, WithMovesToReplayTheLastOneResumesTheMoveInProgress) {
    Settings(1800, 60, 10);
    test::TableSetUp(table.context()).State(TableState::kPlaying);
    Restore(50, 2, 0);
    EXPECT_FALSE(Ticking());
    Move(0, 10);
    EXPECT_EQ(Elapsed(), 0);
    Move(1, 10); // the opponent's move was replayed last: we are to move with 50 s spent
    EXPECT_EQ(Elapsed(), 50);
    EXPECT_EQ(view.clock.Bottom().usedTime, 0);
    EXPECT_EQ(view.clock.Top().usedTime, 0);
    EXPECT_EQ(view.clock.RemainingTotal(view.clock.Bottom()), 1800 - 50);
    EXPECT_TRUE(Ticking());
}

// A table that was showing the game goes on with its own count of the move (its clock ran on while the
// line was down), but never below the server's; a game it was not showing takes the server's time.
TEST_F(GameClockTest, ARestoreTakesTheTablesOwnCountOfTheGameItShowed) {
    using Game = GameClock::RestoredGame;
    struct Case {
        Game game;
        bool movesDiffer;
        std::int16_t recovered;
        std::int16_t expected;
    } const cases[] = {
        {Game::kShown, false, 3, 20},  // the server measured less (its clock is not ours)
        {Game::kShown, false, 35, 35}, // or more
        {Game::kShown, true, 3, 3},    // the moves that came were not the board's
        {Game::kOther, false, 3, 3},   {Game::kOther, false, -4, 0}, // a server's nonsense charges nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "recovered " << c.recovered << (c.movesDiffer ? " other moves" : ""));
        Settings(1800, 60, 10);
        Begin();
        table.clock().advance(20000);
        ASSERT_EQ(Elapsed(), 20);
        Restore(c.recovered, 1, 0, 60, c.game);
        if (c.movesDiffer) {
            view.clock.OnRestoredMovesDiffer();
        }
        Move(1, 7);
        EXPECT_EQ(Elapsed(), c.expected);
        EXPECT_EQ(view.clock.Bottom().usedTime, 0);
        EXPECT_EQ(view.clock.Top().usedTime, -3);
    }
}

TEST_F(GameClockTest, ResetsStopTheClock) {
    Settings(1800, 60, 10);
    Begin();
    Move(0, 5);
    Take(MSG_TABLE_RESET, {});
    EXPECT_FALSE(Ticking());
    EXPECT_EQ(view.clock.MovesReceived(), 0);

    Begin();
    Move(0, 20);
    Settings(600, 30, 5); // a new game's settings clear both clocks
    EXPECT_FALSE(Ticking());
    EXPECT_EQ(view.clock.Bottom().usedTime, 0);
    EXPECT_EQ(view.clock.Bottom().moveNumber, 0);
    EXPECT_EQ(times.TotalTime, 600);
    EXPECT_EQ(GameClock::FormatSetting(times.TotalTime), QString::fromUtf8("10分00秒"));

    Begin();
    test::TableSetUp(table.context())
        .State(TableState::kGameOver); // a result arrived: the next tick stops the clock
    table.clock().advance(1000);
    EXPECT_FALSE(Ticking());
    EXPECT_EQ(Elapsed(), 0);
}

TEST_F(GameClockTest, ThePersonListPlacesThePanelsWhenTheLocalUserIsKnown) {
    players.SetMyId(2); // we sit in seat 1
    PersonWireRecord a;
    a.id = 1;
    a.seatno = 0;
    a.status = 4;
    PersonWireRecord b = a;
    b.id = 2;
    b.seatno = 1;
    std::vector<std::uint8_t> body;
    for (const auto& r : {a, b}) {
        const auto bytes = r.Encode();
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    Settings(1800, 60, 10);
    Begin();
    TakeList(body);
    EXPECT_EQ(view.clock.Bottom().seat, 1);
    EXPECT_EQ(view.clock.Top().seat, 0);
    EXPECT_FALSE(Ticking());

    // Less than one whole record: refused where it is read, so nothing changes.
    Begin();
    const std::vector<std::uint8_t> piece(body.begin(), body.begin() + PersonWireRecord::kSize - 1);
    TakeList(piece);
    EXPECT_TRUE(Ticking());

    // Without a local user in the registry nothing changes.
    players.SetMyId(99);
    TakeList(body);
    EXPECT_TRUE(Ticking());
}

TEST_F(GameClockTest, AMalformedBodyIsIgnoredAndAHugeClaimDoesNotWrapTheUsedTime) {
    Settings(1800, 60, 10);
    const std::uint8_t shortBody[13] = {};
    EXPECT_FALSE(Take(MSG_GAME_SETTINGS, shortBody));
    EXPECT_EQ(times.TotalTime, 1800);
    EXPECT_FALSE(Take(MSG_DRAW_OFFER, DrawOffer{}.Encode()));

    Begin();
    Move(1, 32767);
    Move(1, 32767);
    EXPECT_EQ(view.clock.Top().usedTime, 32767);
    EXPECT_EQ(view.clock.RemainingTotal(view.clock.Top()), 0);
}

} // namespace
} // namespace tavlero
