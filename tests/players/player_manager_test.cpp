/*
 * Covers the record of the people at a table: who sits where, who watches, who the local user is,
 * whose turn it is and which side a seat plays. People enter from the lobby or from a server
 * record, and their status decides between a seat and the watchers, by a different rule for each
 * source. Turn order and dealing depend on the seat count in the table context, so that is set
 * first. Sides are dealt only once a first-move seat is known.
 */
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "protocol/person_wire_record.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Sets only what seating needs; the other fields keep the defaults of PERSON unless a test fills
// them in.
PERSON Person(std::uint32_t id, const char* name, std::int16_t status, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.username = name;
    p.status = status;
    p.seatno = seat;
    return p;
}

PersonWireRecord Wire(std::uint32_t id, const char* name, std::int16_t status, std::int16_t seat) {
    PersonWireRecord r;
    r.id = id;
    r.username = name;
    r.status = status;
    r.seatno = seat;
    return r;
}

class PlayerManagerTest : public ::testing::Test {
protected:
    PlayerManagerTest() { scope->Lobby.seatCount = 2; }
    ScopedTableContext scope;
    // Declared after the scope whose context it is given, so it is destroyed first.
    CPlayerManager pm{scope.get()};
};

TEST_F(PlayerManagerTest, TheLobbysStatusDecidesBetweenSeatAndWatchers) {
    pm.AddFromLobby(Person(11, "a", 0, 1)); // any status but 5 is a seated player
    pm.AddFromLobby(Person(12, "b", 5, 1)); // a watcher of seat 1
    pm.AddFromLobby(Person(13, "c", 4, 1)); // the same seat again replaces the first
    ASSERT_NE(pm.GetSeated(1), nullptr);
    EXPECT_EQ(pm.GetSeated(1)->id, 13u);
    EXPECT_EQ(pm.GetSeated(1)->status, kSeatedStatus);
    // The replaced player is dropped altogether, not moved to the watchers.
    EXPECT_FALSE(pm.IsAtTable(11));
    ASSERT_EQ(pm.Watchers().size(), 1u);
    EXPECT_EQ(pm.FindById(12)->status, kWatcherStatus);
    EXPECT_EQ(pm.GetSeated(0), nullptr);
}

TEST_F(PlayerManagerTest, TheLocalUserIsUnknownUntilNamedAndAWrongNameChangesNothing) {
    pm.AddFromLobby(Person(21, "alice", 4, 1));
    pm.AddFromLobby(Person(22, "bob", 5, 1));
    // Until someone is named, the lookup gives null and seat and side give -1, so callers must
    // allow for both.
    EXPECT_EQ(pm.GetMe(), nullptr);
    EXPECT_EQ(pm.GetMySeat(), -1);
    EXPECT_EQ(pm.GetMySide(), -1);
    pm.SetMeByName("Alice"); // names compare byte for byte
    EXPECT_EQ(pm.GetMySeat(), -1);
    pm.SetMeByName("bob");
    EXPECT_EQ(pm.GetMyId(), 22u);
    EXPECT_EQ(pm.GetMySeat(), 1); // a watcher's seat is the one he watches
    // Naming by id replaces the earlier choice of bob.
    pm.SetMyId(21);
    EXPECT_EQ(pm.GetMe()->username, "alice");
}

TEST_F(PlayerManagerTest, AServerRecordUpdatesOnlyTheFieldsItCarries) {
    PERSON lobby = Person(31, "carol", 4, 0);
    lobby.m_sSRemark = "remark";
    lobby.teamid = 77;
    lobby.ismyfriend = 1;
    lobby.deskno = 9;
    pm.AddFromLobby(lobby);
    // A side is dealt first so that the server record below has one to reset.
    pm.SetFirstMoveSeat(0);
    pm.AssignSides(0);
    ASSERT_EQ(pm.GetSideOfSeat(0), 0);

    PersonWireRecord wire = Wire(31, "carol", 4, 0);
    wire.gamescore = 1500;
    wire.deskno = 3;
    pm.AddFromWire(wire);
    const TablePerson* p = pm.GetSeated(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gamescore, 1500);
    EXPECT_EQ(p->m_sSRemark, "remark");
    EXPECT_EQ(p->teamid, 77);
    // The server record said desk 3, but the lobby's 9 stands.
    EXPECT_EQ(p->deskno, 9);
    // The friend mark of 1 from the lobby does not survive the server record, unlike the remark
    // and the team.
    EXPECT_EQ(p->ismyfriend, 0);
    EXPECT_EQ(p->side, -1); // dealt again by the next settings message
}

TEST_F(PlayerManagerTest, ANewPersonFromTheServerStartsFromTheDefaults) {
    // The same status 0 coming from the lobby would have meant a seated player. Here seat 1 stays
    // empty although the record names it.
    pm.AddFromWire(Wire(41, "dave", 0, 1)); // status 0: a watcher, filed by id
    const TablePerson* p = pm.FindById(41);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pm.GetSeated(1), nullptr);
    EXPECT_EQ(p->deskno, -1);
    EXPECT_EQ(p->seatno, 1);
    EXPECT_EQ(p->side, -1);
    EXPECT_TRUE(p->m_sSRemark.empty());
    pm.RemoveWatcher(41);
    EXPECT_FALSE(pm.IsAtTable(41));
    pm.AddFromWire(Wire(42, "eve", 4, 0));
    pm.RemoveWatcher(42); // seated players are never removed
    EXPECT_TRUE(pm.IsAtTable(42));
}

TEST_F(PlayerManagerTest, NextSeatIgnoresWhetherTheSeatIsTaken) {
    struct Case {
        std::int16_t seats, seat;
        bool forward;
        std::int16_t expected;
    };
    // With 2 seats, forward from 1 wraps to 0 and backward from 0 wraps to 1. With 0 seats nothing
    // wraps, so 4 gives 5 or 3. Seat -1 comes back unchanged.
    for (const Case& c : {Case{2, 1, true, 0}, Case{2, 0, false, 1}, Case{3, 2, true, 0}, Case{0, 4, true, 5},
                          Case{0, 4, false, 3}, Case{2, -1, true, -1}}) {
        // The manager was built with a count of 2, so this also shows that the count is read anew
        // on each call.
        scope->Lobby.seatCount = c.seats;
        EXPECT_EQ(pm.NextSeat(c.seat, c.forward), c.expected)
            << c.seats << " seats, from " << c.seat << (c.forward ? " forward" : " backward");
    }
}

TEST_F(PlayerManagerTest, TheTurnSkipsEmptySeatsAndStopsWhenNobodySits) {
    pm.AddFromLobby(Person(51, "solo", 4, 1));
    pm.SetSeatToMove(1);
    pm.AdvanceSeatToMove(true);
    EXPECT_EQ(pm.GetSeatToMove(), 1); // seat 0 is empty: round to 1 again
    pm.AddFromLobby(Person(52, "duo", 4, 0));
    // Backward from 1 the first seat is 0, now taken, so the turn stops there.
    pm.AdvanceSeatToMove(false);
    EXPECT_EQ(pm.GetSeatToMove(), 0);

    ScopedTableContext empty;
    empty->Lobby.seatCount = 2;
    CPlayerManager nobody{empty.get()};
    nobody.SetSeatToMove(1);
    nobody.AdvanceSeatToMove(true); // returns instead of looking for ever
    // With both seats empty the search ends after one round, where it began.
    EXPECT_EQ(nobody.GetSeatToMove(), 1);
    empty->Lobby.seatCount = 0;
    nobody.AdvanceSeatToMove(true); // without seats: one step, no modulus
    EXPECT_EQ(nobody.GetSeatToMove(), 2);
}

TEST_F(PlayerManagerTest, SidesAreDealtFromTheFirstMoverAndWatchersFollowTheirSeat) {
    pm.AddFromLobby(Person(61, "p0", 4, 0));
    pm.AddFromLobby(Person(62, "p1", 4, 1));
    pm.AddFromLobby(Person(63, "w1", 5, 1));
    pm.AddFromLobby(Person(64, "w0", 5, 0));
    pm.AssignSides(0); // no first-move seat yet: nothing
    EXPECT_EQ(pm.GetSideOfSeat(0), -1);

    pm.SetFirstMoveSeat(1);
    // Seat 1 moves first and gets side 0, then the next seat, 0, gets side 1. Watcher 63 follows
    // seat 1 to side 0 and watcher 64 follows seat 0 to side 1.
    pm.AssignSides(0);
    EXPECT_EQ(pm.GetSideOfSeat(1), 0);
    EXPECT_EQ(pm.GetSideOfSeat(0), 1);
    EXPECT_EQ(pm.FindById(63)->side, 0);
    EXPECT_EQ(pm.FindById(64)->side, 1);
    EXPECT_EQ(pm.GetBySide(0)->id, 62u); // seated players before watchers
    EXPECT_EQ(pm.GetBySide(2), nullptr);

    pm.SetFirstMoveSeat(0);
    pm.AssignSides(-1); // -1 deals nothing
    // The earlier deal still stands, although the first-move seat has changed to 0.
    EXPECT_EQ(pm.GetSideOfSeat(0), 1);

    // Dealing from side 1 gives the next seat side 0: there is no side 2.
    pm.SetFirstMoveSeat(0);
    pm.AssignSides(1);
    EXPECT_EQ(pm.GetSideOfSeat(0), 1);
    EXPECT_EQ(pm.GetSideOfSeat(1), 0);
    EXPECT_EQ(pm.FindById(63)->side, 0);
}

TEST_F(PlayerManagerTest, DealingStopsAtAnEmptySeat) {
    scope->Lobby.seatCount = 3;
    pm.AddFromLobby(Person(71, "p0", 4, 0));
    pm.AddFromLobby(Person(72, "p2", 4, 2));
    pm.SetFirstMoveSeat(2);
    // Goes round from seat 2: side 0 there, side 1 for seat 0, then a stop at the empty seat 1.
    pm.AssignSides(0);
    EXPECT_EQ(pm.GetSideOfSeat(2), 0);
    EXPECT_EQ(pm.GetSideOfSeat(0), 1);
    pm.SetFirstMoveSeat(0);
    // Seat 0 gets side 0 and the empty seat 1 ends the deal before seat 2, so two seats now hold
    // side 0.
    pm.AssignSides(0);
    EXPECT_EQ(pm.GetSideOfSeat(0), 0);
    EXPECT_EQ(pm.GetSideOfSeat(2), 0); // seat 1 is empty: seat 2 keeps what it had
}

} // namespace
} // namespace tavlero
