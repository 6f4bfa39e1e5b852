#pragma once
// A crowd of watchers who never read: each logs in, takes its handshake and then reads nothing more,
// but chats within the server's share (one 400-byte line a second), so that every line is relayed to
// the crowd of its table.

#include "protocol/client_bound_reader.h"
#include "protocol/protocol_state.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavlero::bench {

class ChatCrowd : public QObject {
public:
    // Watchers firstUser .. firstUser + count - 1, spread over tables 1 .. tables.
    void Start(quint16 port, std::uint32_t firstUser, int count, int tables);
    void Stop();
    int Connected() const;

private:
    struct Watcher {
        std::uint32_t user = 0;
        std::unique_ptr<QTcpSocket> socket;
        ProtocolState state{ProtocolSettings::Defaults()};
        ClientBoundReader reader{ProtocolSettings::Defaults()};
        bool ready = false;
    };
    void Chat();

    std::vector<std::unique_ptr<Watcher>> m_watchers;
    QTimer m_timer;
};

} // namespace tavlero::bench
