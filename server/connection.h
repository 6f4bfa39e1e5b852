#pragma once
// One client connection as the core keeps it: its framing state, who logged in on it and where he sits.

#include "protocol/frame_reader.h"
#include "server/peer_link.h"
#include "server/server_clock.h"
#include "server/user_store.h"

#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <optional>

namespace tavlero::server {

class Table;

using ConnectionId = std::uint64_t;

struct Connection {
    Connection(ConnectionId connectionId, PeerLink& peerLink, QString peerName,
               const ProtocolSettings& settings, const ServerClock& serverClock)
        : id(connectionId), link(&peerLink), peer(std::move(peerName)), reader(settings),
          openedMs(serverClock.NowMs()), lastDataMs(openedMs), lastSentMs(openedMs), clock(serverClock) {}

    void Send(std::span<const std::uint8_t> bytes) {
        if (link != nullptr && !closing) {
            link->Send(bytes);
            lastSentMs = clock.NowMs();
        }
    }

    ConnectionId id;
    PeerLink* link; // nullptr once the peer is gone
    QString peer;   // address and port, for the log
    FrameReader reader;
    QHostAddress address;    // where it comes from, for the cap per address
    std::int64_t openedMs;   // for the login deadline
    std::int64_t lastDataMs; // the last bytes from the peer
    std::int64_t lastSentMs; // the last message to the peer
    const ServerClock& clock;
    bool closing = false;
    QString closeReason; // why the connection ends, for the log

    std::optional<UserRecord> foundUser; // looked up where the connection was accepted, for its login

    // Set by a successful login.
    std::optional<UserRecord> user;
    Table* table = nullptr;
    bool player = false;   // seated, else a watcher
    std::int16_t seat = 0; // the seat taken or watched
    std::int16_t watchno = -1;
    std::optional<std::int64_t> lastMagicMs;
    // The chat lines taken in the current window, and when it began.
    std::int64_t chatWindowStartMs = 0;
    int chatLinesInWindow = 0;
    int magicThisGame = 0;
};

} // namespace tavlero::server
