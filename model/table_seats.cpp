/*
 * Answers questions about seats, sides and names by asking the referenced player manager, and
 * keeps no state of its own, so an answer holds only until the registry changes. Lookups by side
 * or user walk the seated players, while lookups by seat fetch one record and turn a null pointer
 * into nullopt. Names come back as QString, decoded from GBK on each call.
 */
#include "model/table_seats.h"

#include "platform/gbk.h"
#include "players/player_manager.h"

namespace tavlero {

std::int16_t CTableSeats::LocalSeat() const {
    return m_players.GetMySeat();
}

std::int16_t CTableSeats::LocalSide() const {
    return m_players.GetMySide();
}

std::int16_t CTableSeats::NextSeat(std::int16_t seat) const {
    return m_players.NextSeat(seat, true);
}

std::int16_t CTableSeats::FirstMoveSeat() const {
    return m_players.GetFirstMoveSeat();
}

void CTableSeats::SetFirstMoveSeat(std::int16_t seat) {
    m_players.SetFirstMoveSeat(seat);
}

std::int16_t CTableSeats::SeatToMove() const {
    return m_players.GetSeatToMove();
}

void CTableSeats::SetSeatToMove(std::int16_t seat) {
    m_players.SetSeatToMove(seat);
}

void CTableSeats::SetSideOfSeat(std::int16_t seat, std::int16_t side) { m_players.SetSideOfSeat(seat, side); }

void CTableSeats::AssignSides(std::int16_t s) { m_players.AssignSides(s); }

// The first match in the registry's order wins, so the answer is unambiguous only while the seated
// players hold different sides.
std::optional<std::int16_t> CTableSeats::SeatOfSide(std::int16_t side) const {
    for (const auto& [seat, player] : m_players.Seated()) {
        if (player.side == side) {
            return seat;
        }
    }
    return std::nullopt;
}

std::optional<std::int16_t> CTableSeats::SeatOfUser(std::uint32_t userId) const {
    for (const auto& [seat, player] : m_players.Seated()) {
        if (player.id == userId) {
            return seat;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> CTableSeats::UserInSeat(std::int16_t seat) const {
    const TablePerson* player = m_players.GetSeated(seat);
    // The optional type is spelled out because a bare id and nullopt have no common type for the
    // conditional.
    return player != nullptr ? std::optional<std::uint32_t>(player->id) : std::nullopt;
}

// An id the registry does not find is ignored without a report.
void CTableSeats::SetSideOfUser(std::uint32_t userId, std::int16_t side) {
    if (TablePerson* person = m_players.FindById(userId)) {
        person->side = side;
    }
}

std::optional<QString> CTableSeats::Nickname(std::int16_t seat) const {
    const TablePerson* player = m_players.GetSeated(seat);
    return player != nullptr ? std::optional<QString>(FromGbk(player->nickname)) : std::nullopt;
}

std::optional<QString> CTableSeats::Username(std::int16_t seat) const {
    const TablePerson* player = m_players.GetSeated(seat);
    return player != nullptr ? std::optional<QString>(FromGbk(player->username)) : std::nullopt;
}

} // namespace tavlero
