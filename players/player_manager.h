#pragma once
// The table's register of people: the players in the seats, the watchers, which of them is the local
// user, which seat moves first, whose turn it is, and which side each person plays or watches. One per
// table, owned by the table's start-up. Lookups never fail: they give nullptr or -1.

#include "protocol/person.h"
#include "protocol/person_wire_record.h"

#include <cstdint>
#include <map>

namespace tavlero {

class TableContext;

// A person as the registry keeps him: the lobby's record and his side index (0 the side that moves first,
// 1 the other, -1 none assigned).
struct TablePerson : PERSON {
    std::int16_t side = -1;
    // The server sends one more value with each person that nothing reads; it stays with the person.
    std::int32_t keptValue = 0;
};

class CPlayerManager {
public:
    // The seat count is the lobby's (SetSeatNum), read from the context each time it is needed.
    explicit CPlayerManager(TableContext& table);

    // --- Lookups: seated players first, then watchers ---
    TablePerson* GetMe();
    const TablePerson* GetMe() const;
    std::int16_t GetMySeat() const;
    std::int16_t GetMySide() const;
    bool IsAtTable(std::uint32_t id) const;
    TablePerson* FindById(std::uint32_t id);
    const TablePerson* FindById(std::uint32_t id) const;
    TablePerson* GetSeated(std::int16_t seat);
    const TablePerson* GetSeated(std::int16_t seat) const;
    const TablePerson* GetBySide(std::int16_t side) const;
    std::int16_t GetSideOfSeat(std::int16_t seat) const;

    std::int16_t GetFirstMoveSeat() const { return m_firstMoveSeat; }
    void SetFirstMoveSeat(std::int16_t seat) { m_firstMoveSeat = seat; }
    std::int16_t GetSeatToMove() const { return m_seatToMove; }
    void SetSeatToMove(std::int16_t seat) { m_seatToMove = seat; }
    std::uint32_t GetMyId() const { return m_myId; }
    std::int16_t SeatCount() const;

    const std::map<std::int16_t, TablePerson>& Seated() const { return m_seated; }
    const std::map<std::uint32_t, TablePerson>& Watchers() const { return m_watchers; }

    // --- Changes ---
    void AddFromLobby(const PERSON& person);
    void AddFromWire(const PersonWireRecord& record);
    void RemoveWatcher(std::uint32_t id);
    // Exact byte comparison of the GBK user name; nothing changes when nobody has that name.
    void SetMeByName(const std::string& username);
    void SetMyId(std::uint32_t id) { m_myId = id; }

    // The seat after (or before) a seat, occupied or not; -1 for a negative seat.
    std::int16_t NextSeat(std::int16_t seat, bool forward) const;
    // Moves the turn to the next occupied seat. With nobody seated it gives up after one round of seats.
    void AdvanceSeatToMove(bool forward);
    // Deals side indexes from s, starting with the first-move seat; watchers get their seat's side.
    void AssignSides(std::int16_t s);
    // The player in the seat and every watcher of it get this side.
    void SetSideOfSeat(std::int16_t seat, std::int16_t side);

private:

    TableContext& m_table;
    std::map<std::int16_t, TablePerson> m_seated;
    std::map<std::uint32_t, TablePerson> m_watchers;
    std::uint32_t m_myId = 0;
    std::int16_t m_firstMoveSeat = -1;
    std::int16_t m_seatToMove = -1;
};

} // namespace tavlero
