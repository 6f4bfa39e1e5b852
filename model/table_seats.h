#pragma once
// The seats as the game flow, the buttons and the dialogs see them, read from and written to the table's
// player registry. Only seated players count as holding a seat or a side; a watcher follows the side of
// the seat he watches.

#include "model/flow_ports.h"

namespace tavlero {

class CPlayerManager;

class CTableSeats final : public SeatsPort {
public:
    explicit CTableSeats(CPlayerManager& players) : m_players(players) {}

    std::int16_t LocalSeat() const override;
    std::int16_t LocalSide() const override;
    std::int16_t NextSeat(std::int16_t seat) const override;
    std::int16_t FirstMoveSeat() const override;
    void SetFirstMoveSeat(std::int16_t seat) override;
    std::int16_t SeatToMove() const override;
    void SetSeatToMove(std::int16_t seat) override;
    // The first-move seat gets side s and the seat after it the other side; the two sides are 0 and 1,
    // so s + 1 is taken modulo 2.
    void AssignSides(std::int16_t s) override;
    std::optional<std::int16_t> SeatOfSide(std::int16_t side) const override;
    std::optional<std::int16_t> SeatOfUser(std::uint32_t userId) const override;
    std::optional<std::uint32_t> UserInSeat(std::int16_t seat) const override;
    void SetSideOfUser(std::uint32_t userId, std::int16_t side) override;
    std::optional<QString> Nickname(std::int16_t seat) const override;
    std::optional<QString> Username(std::int16_t seat) const override;

private:
    void SetSideOfSeat(std::int16_t seat, std::int16_t side);

    CPlayerManager& m_players;
};

} // namespace tavlero
