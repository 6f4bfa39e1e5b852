/*
 * Keeps the table's people in two maps, seated players by seat and watchers by user id, and
 * answers every lookup from them. Records come in through AddFromLobby or AddFromWire, and a
 * record's status decides its map. The local user is held only as an id, so GetMe and the calls
 * built on it search afresh each time. Sides are dealt from the first-move seat, so that seat must
 * be set and occupied before AssignSides does anything.
 */
#include "players/player_manager.h"

#include "platform/table_context.h"
#include "protocol/person_wire_record.h"

#include <utility>

namespace tavlero {

CPlayerManager::CPlayerManager(TableContext& table) : m_table(table) {}

std::int16_t CPlayerManager::SeatCount() const {
    return m_table.Lobby.seatCount;
}

// The seat map has to be scanned because its key is not the id; watchers are found by key. An id
// present in both maps gives the seated entry. The pointer leads into the map and dies with its
// entry.
const TablePerson* CPlayerManager::FindById(std::uint32_t id) const {
    for (const auto& [seat, person] : m_seated) {
        if (person.id == id) {
            return &person;
        }
    }
    auto it = m_watchers.find(id);
    return it != m_watchers.end() ? &it->second : nullptr;
}

TablePerson* CPlayerManager::FindById(std::uint32_t id) {
    return const_cast<TablePerson*>(std::as_const(*this).FindById(id));
}

const TablePerson* CPlayerManager::GetMe() const {
    return FindById(m_myId);
}
TablePerson* CPlayerManager::GetMe() {
    return FindById(m_myId);
}

std::int16_t CPlayerManager::GetMySeat() const {
    const TablePerson* me = GetMe();
    // A watcher gives the seat number in his own record, so a seat here does not prove that the
    // local user is playing.
    return me != nullptr ? me->seatno : std::int16_t{-1};
}

std::int16_t CPlayerManager::GetMySide() const {
    const TablePerson* me = GetMe();
    return me != nullptr ? me->side : std::int16_t{-1};
}

bool CPlayerManager::IsAtTable(std::uint32_t id) const {
    return FindById(id) != nullptr;
}

const TablePerson* CPlayerManager::GetSeated(std::int16_t seat) const {
    auto it = m_seated.find(seat);
    return it != m_seated.end() ? &it->second : nullptr;
}

TablePerson* CPlayerManager::GetSeated(std::int16_t seat) {
    auto it = m_seated.find(seat);
    return it != m_seated.end() ? &it->second : nullptr;
}

// A seated player wins over the watchers who carry the same side. Asking for -1 finds the first
// person with no side assigned.
const TablePerson* CPlayerManager::GetBySide(std::int16_t side) const {
    for (const auto& [seat, person] : m_seated) {
        if (person.side == side) {
            return &person;
        }
    }
    for (const auto& [id, person] : m_watchers) {
        if (person.side == side) {
            return &person;
        }
    }
    return nullptr;
}

std::int16_t CPlayerManager::GetSideOfSeat(std::int16_t seat) const {
    const TablePerson* player = GetSeated(seat);
    return player != nullptr ? player->side : std::int16_t{-1};
}

void CPlayerManager::AddFromLobby(const PERSON& person) {
    TablePerson entry;
    // Copies the PERSON part only: side stays -1 and keptValue 0, so replacing an entry also drops
    // the side it had.
    static_cast<PERSON&>(entry) = person;
    // Every status but the watcher's becomes seated, so seatno is the key for all of those.
    if (entry.status != kWatcherStatus) {
        entry.status = kSeatedStatus;
    }
    if (entry.status == kSeatedStatus) {
        m_seated.insert_or_assign(entry.seatno, entry);
    } else {
        m_watchers.insert_or_assign(entry.id, entry);
    }
}

namespace {

// The fields the server's record carries; remarks, school and level names, teamid and deskno stay.
void CopyFromWire(const PersonWireRecord& r, TablePerson& p) {
    p.id = r.id;
    p.username = r.username;
    p.nickname = r.nickname;
    p.sex = r.sex;
    p.headpicid = r.headpicid;
    p.ismember = r.ismember;
    p.level = r.level;
    p.priority = r.priority;
    p.forbidtype = static_cast<std::uint16_t>(r.forbidtype);
    p.wealth = r.wealth;
    p.money = r.money;
    p.groupid = static_cast<std::int16_t>(r.groupid); // the lobby's record has 16 bits for it
    p.ip = r.ip;
    p.proxyip = r.proxyip;
    p.networkspeed = r.networkspeed;
    p.link_num = r.link_num;
    p.break_num = r.break_num;
    p.startgame_num = r.startgame_num;
    p.forceexit_num = r.forceexit_num;
    p.keptValue = r.keptValue;
    p.is_permit_watch = r.is_permit_watch;
    p.gamescore = r.gamescore;
    p.winnum = r.winnum;
    p.losenum = r.losenum;
    p.equalnum = r.equalnum;
    p.score_level = r.score_level;
    p.status = r.status;
    p.seatno = r.seatno;
    p.watchno = r.watchno;
    // These three do not come from the record. Each update resets them, so a side dealt earlier
    // has to be assigned again.
    p.ismyfriend = 0;
    p.ismydislike = 0;
    p.side = -1;
}

TablePerson NewPerson() {
    TablePerson p;
    // deskno keeps this -1, because CopyFromWire leaves it alone; the other two are overwritten
    // right after.
    p.deskno = -1;
    p.seatno = -1;
    p.watchno = -1;
    return p;
}

template <class Map, class Key> void AddOrUpdate(Map& map, const Key& key, const PersonWireRecord& record) {
    auto it = map.find(key);
    if (it == map.end()) {
        it = map.emplace(key, NewPerson()).first;
    }
    CopyFromWire(record, it->second);
}

} // namespace

void CPlayerManager::AddFromWire(const PersonWireRecord& record) {
    // The default is the reverse of AddFromLobby: here every status but the seated one is filed as
    // a watcher.
    if (record.status == kSeatedStatus) {
        AddOrUpdate(m_seated, record.seatno, record);
    } else {
        AddOrUpdate(m_watchers, record.id, record);
    }
}

void CPlayerManager::RemoveWatcher(std::uint32_t id) {
    m_watchers.erase(id);
}

void CPlayerManager::SetMeByName(const std::string& username) {
    for (const auto& [seat, person] : m_seated) {
        if (person.username == username) {
            m_myId = person.id;
            return;
        }
    }
    for (const auto& [id, person] : m_watchers) {
        if (person.username == username) {
            m_myId = person.id;
            return;
        }
    }
}

std::int16_t CPlayerManager::NextSeat(std::int16_t seat, bool forward) const {
    if (seat < 0) {
        return -1;
    }
    const int n = SeatCount();
    // With no seats there is nothing to wrap round, and n must not reach the modulo as 0.
    if (n == 0) {
        return static_cast<std::int16_t>(forward ? seat + 1 : seat - 1);
    }
    // Adding n keeps the step back from going negative: with 4 seats, back from seat 0 gives (0 -
    // 1 + 4) % 4 = 3.
    const int next = forward ? (seat + 1) % n : (seat - 1 + n) % n;
    return static_cast<std::int16_t>(next);
}

void CPlayerManager::AdvanceSeatToMove(bool forward) {
    const int n = SeatCount();
    // Every seat is visited within n steps, so with nobody seated the loop ends after n steps (one step
    // when there are no seats at all) instead of running for ever.
    const int limit = n > 0 ? n : 1;
    int seat = m_seatToMove;
    for (int step = 0; step < limit; ++step) {
        // An unset turn of -1 works too: with 2 seats, forward gives 0 and back gives -1 - 1 + 2 =
        // 0.
        seat = forward ? seat + 1 : seat - 1 + n;
        if (n == 0) {
            break;
        }
        seat %= n;
        // A lone player gets the turn back, since the last of the n steps returns to the starting
        // seat.
        if (m_seated.contains(static_cast<std::int16_t>(seat))) {
            break;
        }
    }
    m_seatToMove = static_cast<std::int16_t>(seat);
}

void CPlayerManager::SetSideOfSeat(std::int16_t seat, std::int16_t side) {
    for (auto& [id, watcher] : m_watchers) {
        if (watcher.seatno == seat) {
            watcher.side = side;
        }
    }
    if (TablePerson* player = GetSeated(seat)) {
        player->side = side;
    }
}

void CPlayerManager::AssignSides(std::int16_t s) {
    if (m_firstMoveSeat == -1 || s == -1 || GetSeated(m_firstMoveSeat) == nullptr) {
        return;
    }
    const int n = SeatCount();
    std::int16_t b = m_firstMoveSeat;
    int k = s;
    // Sides are 0 and 1: dealing from side 1 (a resumed game shown from the other side) gives the next
    // seat side 0, not a side 2 that no piece has.
    const auto side = [](int value) { return static_cast<std::int16_t>(value % 2); };
    SetSideOfSeat(b, side(k));
    for (;;) {
        b = NextSeat(b, true);
        // The deal normally ends back at the first-move seat. The check on k stops it when that
        // seat lies outside 0 to n - 1, where NextSeat never returns to it.
        if (b == m_firstMoveSeat || k > n) {
            return;
        }
        ++k;
        // An empty seat ends the deal, and the seats after it keep the sides they had.
        if (GetSeated(b) == nullptr) {
            return;
        }
        // With 2 players, first-move seat 1 and s = 0, seat 1 gets side 0, then seat 0 gets side
        // 1, and the next step is back at seat 1.
        SetSideOfSeat(b, side(k));
    }
}

} // namespace tavlero
