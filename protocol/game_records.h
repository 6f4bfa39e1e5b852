#pragma once
// The records of game settings, restoring a table, scores and resuming an adjourned game. Fields the
// client does not read are kept (unread*) so a server may fill them and they survive a round trip;
// reserved bytes are sent as 0 and ignored.

#include "protocol/result.h"
#include "rules/move_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

// 606, 14 bytes.
struct GameSettings {
    static constexpr std::size_t kSize = 14;
    std::int16_t unread0 = 0;
    std::int16_t TotalTime = 0;
    std::int16_t MoveTime = 0;
    std::int16_t MoveAllowance = 0;
    std::int16_t TakeBackLimit = 0;
    std::int16_t secondLimit = 0; // stored by the client, not used
    std::int16_t firstMoveSeat = 0;

    bool operator==(const GameSettings&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<GameSettings> Decode(std::span<const std::uint8_t> body);
};

// 662, 18 bytes.
struct RestoreSettings {
    static constexpr std::size_t kSize = 18;
    std::int16_t unread0 = 0;
    std::int16_t firstMoveSeat = 0;
    std::int16_t TotalTime = 0;
    std::int16_t MoveTime = 0;
    std::int16_t MoveAllowance = 0;
    std::int16_t TakeBackLimit = 0;
    std::int16_t secondLimit = 0;
    std::int16_t unread14 = 0;
    std::int16_t unread16 = 0;

    bool operator==(const RestoreSettings&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<RestoreSettings> Decode(std::span<const std::uint8_t> body);
};

// 663, 28 bytes; moveCount move records follow it on the wire.
struct RestoreState {
    static constexpr std::size_t kSize = 28;
    std::int16_t unread0 = 0;
    std::int16_t firstMoveSeat = 0;
    std::int16_t unread4 = 0;
    std::int16_t TotalTime = 0;
    std::int16_t MoveTime = 0;
    std::int16_t MoveAllowance = 0;
    std::int16_t TakeBackLimit = 0;
    std::int16_t secondLimit = 0;
    std::array<std::int16_t, 2> seatValue{}; // per seat, stored by the main view, not used
    std::int16_t unread20 = 0;
    std::int16_t unread22 = 0;
    std::int16_t m_nRecoverUsedTime = 0; // seconds already used on the move in progress
    std::int16_t moveCount = 0;

    bool operator==(const RestoreState&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<RestoreState> Decode(std::span<const std::uint8_t> body);
};

// 656, 40 bytes, ten 32-bit values, each pair seat 0 then seat 1.
struct ScoreBlock {
    static constexpr std::size_t kSize = 40;
    std::array<std::int32_t, 2> result{};
    std::array<std::int32_t, 2> gamescore{};
    std::array<std::int32_t, 2> winnum{};
    std::array<std::int32_t, 2> losenum{};
    std::array<std::int32_t, 2> equalnum{};

    bool operator==(const ScoreBlock&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ScoreBlock> Decode(std::span<const std::uint8_t> body);
};

// 621's fixed part, 44 bytes.
struct ResumeHeader {
    static constexpr std::size_t kSize = 44;
    std::int16_t requesterSeat = 0;
    std::int32_t timeStamp = 0;
    std::int16_t entryCount = 2;
    std::array<std::uint32_t, 2> userId{};
    std::array<std::int16_t, 2> side{};
    std::int16_t BottomSide = 0;
    std::int16_t firstMoveSide = 0;
    std::int16_t sideToMove = 0;
    std::int16_t TotalTime = 0;
    std::int16_t MoveTime = 0;
    std::int16_t MoveAllowance = 0;
    std::array<std::int16_t, 2> takeBackCount{};
    std::int16_t moveCount = 0;

    bool operator==(const ResumeHeader&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ResumeHeader> Decode(std::span<const std::uint8_t> body);
};

// The whole 621 body: the header and its moves, 44 + 20 x N bytes.
struct ResumeRequest {
    ResumeHeader header; // moveCount is written from moves.size()
    std::vector<MoveRecord> moves;

    bool operator==(const ResumeRequest&) const = default;
    // kMessageTooLarge when the moves do not fit into one message.
    Result<std::vector<std::uint8_t>> Encode() const;
    // Refuses a body that is not 44 + 20 x N bytes, or whose move count is not N.
    static Result<ResumeRequest> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
