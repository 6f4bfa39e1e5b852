#pragma once
// The listening socket, accepted from by hand: at the descriptor limit accept() fails while the waiting
// connection stays queued and the socket stays readable, and the listener must then rest rather than
// try again at once. (QTcpServer cannot be relied on here: its socket engine keeps the first error it
// ever saw, so after one "try again" it reports every later "too many open files" as one, and spins.)

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace tavlero::server {

class Listener final : public QObject {
public:
    // Each accepted connection's descriptor, non-blocking; the callee owns it.
    using OnAccepted = std::function<void(int descriptor)>;
    // A line for the log when accepting fails.
    using OnTrouble = std::function<void(const QString& line)>;

    Listener(OnAccepted onAccepted, OnTrouble onTrouble, int pauseMs, QObject* parent = nullptr);
    ~Listener() override;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Port 0 picks a free port; Port tells which.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    QHostAddress Address() const { return m_address; }
    quint16 Port() const { return m_port; }

private:
    void OnReadable();

    OnAccepted m_onAccepted;
    OnTrouble m_onTrouble;
    int m_pauseMs;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_resume;
    QHostAddress m_address;
    quint16 m_port = 0;
};

} // namespace tavlero::server
