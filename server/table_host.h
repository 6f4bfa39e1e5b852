#pragma once
// What a table needs from the server around it.

#include "protocol/message_types.h"
#include "server/user_store.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavlero::server {

class ServerClock;
class ServerLog;
class Table;
class UserStore;
struct Connection;

class TableHost {
public:
    virtual ~TableHost() = default;

    // A whole server message: header and body.
    virtual std::vector<std::uint8_t> Frame(MessageType type, std::span<const std::uint8_t> body) = 0;
    // The connection's handshake: fresh sequence numbers, sent and expected from now on.
    virtual void SendHandshake(Connection& connection) = 0;
    // Hangs up on a connection the table has already let go of; the log gives the reason.
    virtual void Disconnect(Connection& connection, bool flush, const QString& why) = 0;
    // The table is over: it is removed once the current event is handled.
    virtual void RemoveTable(Table& table) = 0;
    // The table ended while a seated player's line was down: the end as the others heard it (a whole
    // message), for him should he log in to it again soon.
    virtual void KeepTableEnd(std::uint32_t userId, std::int16_t table, std::vector<std::uint8_t> end) = 0;
    // A move came in and went out to the table.
    virtual void MoveRelayed() = 0;
    virtual void GameFinished() = 0;
    // Stores a finished game, now or, when the database refuses it, later: kept in order and retried.
    // The totals afterwards when it was stored now.
    virtual std::optional<std::array<UserTotals, 2>> StoreResult(const FinishedGame& game) = 0;

    virtual UserStore& Store() = 0;
    virtual ServerLog& Log() = 0;
    virtual const ServerClock& Clock() const = 0;
};

} // namespace tavlero::server
