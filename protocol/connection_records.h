#pragma once
// The records of logging in, persons arriving and leaving, the sequence handshake and ending a table.

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {

// 3001, 16 bytes.
struct LoginRecord {
    static constexpr std::size_t kSize = 16;
    std::uint32_t userId = 0;
    std::int16_t deskno = 0;
    std::int16_t seatno = 0;
    std::int16_t watchno = 0;
    std::int16_t servicetype = 0;
    std::int16_t gametype = 0;
    std::int16_t subtype = 0;

    bool operator==(const LoginRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<LoginRecord> Decode(std::span<const std::uint8_t> body);
};

// 3002, 8 bytes: a person arrived.
struct PersonEntered {
    static constexpr std::size_t kSize = 8;
    std::uint32_t userId = 0;
    std::int16_t closeTable = 0; // for the local user: 1 or 2 means the client must close the table
    std::int16_t place = 0;      // for the local user: 1 or 2 makes him a player, any other value a watcher

    bool operator==(const PersonEntered&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<PersonEntered> Decode(std::span<const std::uint8_t> body);
};

// 3016, 8 bytes: a person's connection dropped.
struct PersonDisconnected {
    static constexpr std::size_t kSize = 8;
    std::uint32_t userId = 0;
    std::int16_t unread4 = 0;
    std::int16_t unread6 = 0;

    bool operator==(const PersonDisconnected&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<PersonDisconnected> Decode(std::span<const std::uint8_t> body);
};

// 3026, 8 bytes. A client sends user id 0, its seat, and as the reason 1 when a game was running with
// fewer than 11 moves, else 0; the server sends the user who ended the game and why: 1 forced exit,
// 2 dropped and did not come back, 4 too few coins, 5 too low a level, 6 the game was dissolved, other
// values a plain end. A receiver does not read the seat.
struct QuitRecord {
    static constexpr std::size_t kSize = 8;
    std::uint32_t userId = 0;
    std::int16_t seat = 0;
    std::int16_t reason = 0;

    bool operator==(const QuitRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<QuitRecord> Decode(std::span<const std::uint8_t> body);
};

// 3031, 8 bytes.
struct ExitRequest {
    static constexpr std::size_t kSize = 8;
    std::uint32_t userId = 0; // the requester
    std::int16_t seat = 0;    // the requester's seat
    std::int16_t one = 0;     // 1

    bool operator==(const ExitRequest&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ExitRequest> Decode(std::span<const std::uint8_t> body);
};

// 3005, 8 bytes.
struct QuitEarlyRecord {
    static constexpr std::size_t kSize = 8;
    std::uint32_t userId = 0;
    std::int16_t seat = 0;

    bool operator==(const QuitEarlyRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<QuitEarlyRecord> Decode(std::span<const std::uint8_t> body);
};

// 3003, 12 bytes. A result of 0 means the user named failed to connect.
struct ConnectResult {
    static constexpr std::size_t kSize = 12;
    std::int16_t unread0 = 0;
    std::int16_t result = 0;
    std::int16_t unread4 = 0;
    std::uint32_t userId = 0;

    bool operator==(const ConnectResult&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ConnectResult> Decode(std::span<const std::uint8_t> body);
};

// 3010, 28 bytes: the sequence numbers the client uses from now on. Bytes 0-7, 12-15 and 20-23 are not
// read (sent as 0).
struct HandshakeRecord {
    static constexpr std::size_t kSize = 28;
    std::int32_t sequenceComm = 0;   // offset 8
    std::int32_t sequenceClient = 0; // offset 16
    std::int32_t sequenceServer = 0; // offset 24

    bool operator==(const HandshakeRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<HandshakeRecord> Decode(std::span<const std::uint8_t> body);
};

// 3027, 12 bytes.
struct LeaveRecord {
    static constexpr std::size_t kSize = 12;
    std::uint32_t userId = 0;
    std::int16_t seatno = 0;
    std::int16_t watchno = 0;
    std::int16_t unread8 = 0; // 0 when a client sends it; received, only the user id is read

    bool operator==(const LeaveRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<LeaveRecord> Decode(std::span<const std::uint8_t> body);
};

// 3032, 16 bytes.
struct ExitAnswer {
    static constexpr std::size_t kSize = 16;
    std::uint32_t answererId = 0;
    std::int16_t answererSeat = 0;
    std::uint32_t requesterId = 0;
    std::int16_t requesterSeat = 0;
    std::int16_t refused = 0; // 1 refused, 0 agreed

    bool operator==(const ExitAnswer&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ExitAnswer> Decode(std::span<const std::uint8_t> body);
};

// 3033, 12 bytes.
struct RefusalRecord {
    static constexpr std::size_t kSize = 12;
    std::int16_t unread0 = 0;
    std::uint32_t userId = 0; // the person the notice is for
    std::int16_t unread8 = 0;

    bool operator==(const RefusalRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<RefusalRecord> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
