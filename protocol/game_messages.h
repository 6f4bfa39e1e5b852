#pragma once
// The small game records, one per message: two, three or four 16-bit values at offsets 0, 2, 4, 6 (4, 6
// or 8 bytes). Each has a fixed kSize, Encode (host values to exactly kSize bytes in network order) and
// Decode (refuses a body of any other size).

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {
// 601 as the server sends it (and as the table loops it back in offline review): six bytes nobody reads.
struct TableReset {
    static constexpr std::size_t kSize = 6;
    std::int16_t unread0 = 0;
    std::int16_t unread2 = 0;
    std::int16_t unread4 = 0;

    bool operator==(const TableReset&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<TableReset> Decode(std::span<const std::uint8_t> body);
};

// 602.
struct ResetAck {
    static constexpr std::size_t kSize = 4;
    std::int16_t seat = 0;  // the sender's seat
    std::int16_t ready = 0; // 1

    bool operator==(const ResetAck&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ResetAck> Decode(std::span<const std::uint8_t> body);
};

// 616.
struct SwapRequest {
    static constexpr std::size_t kSize = 4;
    std::int16_t requester = 0; // the requester's seat
    std::int16_t nextSeat = 0;  // the seat after it

    bool operator==(const SwapRequest&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<SwapRequest> Decode(std::span<const std::uint8_t> body);
};

// 617.
struct SwapReply {
    static constexpr std::size_t kSize = 6;
    std::int16_t answerer = 0;  // the answerer's seat
    std::int16_t agree = 0;     // 1 yes, 0 no
    std::int16_t firstSeat = 0; // the new first-move seat: the seat after the current seat to move

    bool operator==(const SwapReply&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<SwapReply> Decode(std::span<const std::uint8_t> body);
};

// 623.
struct ResumeReply {
    static constexpr std::size_t kSize = 4;
    std::int16_t answerer = 0; // the answerer's seat (-1 when looped back in offline review)
    std::int16_t agree = 0;    // 1 yes, 0 no

    bool operator==(const ResumeReply&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ResumeReply> Decode(std::span<const std::uint8_t> body);
};

// 626.
struct StartRequest {
    static constexpr std::size_t kSize = 4;
    std::int16_t seat = 0;  // the sender's seat
    std::int16_t ready = 0; // 1

    bool operator==(const StartRequest&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<StartRequest> Decode(std::span<const std::uint8_t> body);
};

// 627.
struct GameBegin {
    static constexpr std::size_t kSize = 4;
    std::int16_t firstSeat = 0; // the seat that moves first
    std::int16_t unread2 = 0;   // not read (0 when looped back)

    bool operator==(const GameBegin&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<GameBegin> Decode(std::span<const std::uint8_t> body);
};

// 636.
struct TakeBackRequest {
    static constexpr std::size_t kSize = 6;
    std::int16_t requester = 0; // the requester's seat
    std::int16_t count = 0;     // the requester's take-back count after this request
    std::int16_t third = 0;     // the request dialog's third value

    bool operator==(const TakeBackRequest&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<TakeBackRequest> Decode(std::span<const std::uint8_t> body);
};

// 637.
struct TakeBackReply {
    static constexpr std::size_t kSize = 8;
    std::int16_t requester = 0; // the requester's seat, echoed
    std::int16_t count = 0;     // the take-back count, echoed
    std::int16_t third = 0;     // the third value, echoed
    std::int16_t agree = 0;     // 1 yes, 0 no

    bool operator==(const TakeBackReply&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<TakeBackReply> Decode(std::span<const std::uint8_t> body);
};

// 641.
struct DrawOffer {
    static constexpr std::size_t kSize = 6;
    std::int16_t offerer = 0;    // the offerer's seat
    std::int16_t moveNumber = 0; // the move number
    std::int16_t unread4 = 0;    // 0, not read

    bool operator==(const DrawOffer&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<DrawOffer> Decode(std::span<const std::uint8_t> body);
};

// 642.
struct DrawReply {
    static constexpr std::size_t kSize = 6;
    std::int16_t answerer = 0;   // the answerer's seat
    std::int16_t moveNumber = 0; // the move number
    std::int16_t agree = 0;      // 1 yes, 0 no

    bool operator==(const DrawReply&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<DrawReply> Decode(std::span<const std::uint8_t> body);
};

// 646.
struct AdjournRequest {
    static constexpr std::size_t kSize = 6;
    std::int16_t requester = 0;  // the requester's seat
    std::int16_t moveNumber = 0; // the move number
    std::int16_t leave = 0;      // 1 adjourn and leave the game, 0 adjourn and go on to the next game

    bool operator==(const AdjournRequest&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<AdjournRequest> Decode(std::span<const std::uint8_t> body);
};

// 647.
struct AdjournReply {
    static constexpr std::size_t kSize = 8;
    std::int16_t answerer = 0;   // the answerer's seat
    std::int16_t moveNumber = 0; // the move number
    std::int16_t agree = 0;      // 1 yes, 0 no
    std::int16_t zero = 0;       // 0

    bool operator==(const AdjournReply&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<AdjournReply> Decode(std::span<const std::uint8_t> body);
};

// 651.
struct ResultRecord {
    static constexpr std::size_t kSize = 8;
    std::int16_t sender = 0; // the sender's seat (not read by receivers)
    std::int16_t kind = 0;   // 1 a player wins, 0 draw, -1 agreed draw looped back in offline review
    std::int16_t seat = 0;   // the winner's seat, or the sender's own for a draw
    std::int16_t reason = 0; // the reason code

    bool operator==(const ResultRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ResultRecord> Decode(std::span<const std::uint8_t> body);
};

// 3045.
struct PlaytimeNotice {
    static constexpr std::size_t kSize = 4;
    std::int16_t seat = 0;  // the seat
    std::int16_t level = 0; // 1 winnings halved, 2 winnings zero

    bool operator==(const PlaytimeNotice&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<PlaytimeNotice> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
