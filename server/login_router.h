#pragma once
// The front of a server whose tables are spread over several threads: it accepts each connection, reads
// it as far as its login (which names the table), and hands the socket with those bytes to the thread
// that holds the table. It judges nothing itself: a first message that is not a good login goes to the
// first thread, whose server refuses it as it refuses any other.

#include "protocol/frame_reader.h"
#include "protocol/protocol_settings.h"
#include "server/listener.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tavlero::server {

class LoginRouter final : public QObject {
public:
    // The connection's table (-1: not known) and its descriptor, with what was read from it.
    using HandOver = std::function<void(std::int16_t table, int descriptor, const QByteArray& alreadyRead)>;
    using Report = std::function<void(const QString& line)>;

    LoginRouter(const ProtocolSettings& settings, std::int64_t loginDeadlineMs, std::size_t maxWaiting,
                HandOver handOver, Report report, QObject* parent = nullptr);
    ~LoginRouter() override;

    bool Listen(const QHostAddress& address, quint16 port, QString* error) {
        return m_listener.Listen(address, port, error);
    }
    QHostAddress Address() const { return m_listener.Address(); }
    quint16 Port() const { return m_listener.Port(); }

private:
    struct Waiting {
        std::unique_ptr<QSocketNotifier> notifier;
        FrameReader reader;
        QByteArray bytes;
        std::int64_t acceptedMs = 0;
    };

    void Accepted(int descriptor);
    void Readable(int descriptor);
    void Forward(int descriptor, std::int16_t table);
    void Drop(int descriptor, const QString& why);
    void Sweep();

    ProtocolSettings m_settings;
    std::int64_t m_loginDeadlineMs;
    std::size_t m_maxWaiting;
    HandOver m_handOver;
    Report m_report;
    Listener m_listener;
    std::map<int, std::unique_ptr<Waiting>> m_waiting;
    QElapsedTimer m_elapsed;
    QTimer m_sweep;
};

} // namespace tavlero::server
