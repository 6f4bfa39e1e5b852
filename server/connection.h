#pragma once
// One client connection as the core keeps it: its framing state, who logged in on it and where he sits.

#include "protocol/frame_reader.h"
#include "server/peer_link.h"
#include "server/user_store.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tavlero::server {

class Table;

using ConnectionId = std::uint64_t;

struct Connection {
    Connection(ConnectionId connectionId, PeerLink& peerLink, QString peerName,
               const ProtocolSettings& settings, std::int64_t now)
        : id(connectionId), link(&peerLink), peer(std::move(peerName)), reader(settings), lastDataMs(now) {}

    void Send(std::span<const std::uint8_t> bytes) {
        if (link != nullptr && !closing) {
            link->Send(bytes);
        }
    }

    ConnectionId id;
    PeerLink* link; // nullptr once the peer is gone
    QString peer;   // address and port, for the log
    FrameReader reader;
    std::int64_t lastDataMs;
    bool closing = false;

    // Set by a successful login.
    std::optional<UserRecord> user;
    Table* table = nullptr;
    bool player = false;   // seated, else a watcher
    std::int16_t seat = 0; // the seat taken or watched
    std::int16_t watchno = -1;
    std::optional<std::int64_t> lastMagicMs;
    int magicThisGame = 0;
};

} // namespace tavlero::server
