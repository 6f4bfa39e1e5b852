#pragma once
// The socket control as the program holds it: the connection module (the TCP control, Qt Network and
// the libraries behind it) is loaded by the first call that needs the real control, not at start-up. A
// table reviewing a record never connects, and a lobby's table connects only once its window is up, so
// neither pays for the network libraries before its first paint.
//
// Every call goes to the real control once it is there, and its two events come out of this one to
// this one's listener. Disconnect before any Connect needs nothing and loads nothing; a send with no
// real control sends nothing, as with no connection open.
//
// A module that is missing or does not load is said once on standard error; every Connect then fails
// as an attempt of the real control fails: it returns false and OnConnected(0) follows from the event
// loop, unless a Disconnect or the next Connect abandons the attempt first.

#include "platform/timers.h"
#include "protocol/socket_control.h"

#include <QLibrary>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace tavlero {

class LazySocketControl final : public CSocketControl, private CSocketControlListener {
public:
    // modulePath: the connection module's file (tavlero-connection.so beside the program). The real
    // control's connect timeout runs on these timers.
    LazySocketControl(platform::Timers& timers, QString modulePath);
    ~LazySocketControl() override;

    void Disconnect() override;
    bool Connect(const QString& address, std::int32_t port) override;
    std::int16_t SendData(std::span<const std::uint8_t> bytes) override;
    void UseProxy(std::int16_t kind, const QString& address, std::int32_t port) override;
    void UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port, const QString& user,
                       const QString& password) override;
    bool SetReceiveSize(std::int32_t count) override;

    // Whether the module has been loaded and made the real control.
    bool loaded() const { return m_real != nullptr; }

private:
    // The real control, loading the module the first time; nullptr when there is no module.
    CSocketControl* Real();

    void OnConnected(std::int16_t result) override { NotifyConnected(result); }
    void OnReceive(std::span<const std::uint8_t> data) override { NotifyReceive(data); }

    platform::Timers& m_timers;
    QString m_modulePath;
    bool m_tried = false;
    QLibrary m_module; // never unloaded: the real control's code lives there
    std::unique_ptr<CSocketControl> m_real;
    // Without a module: which attempt is the latest, so that an abandoned one reports nothing.
    std::uint64_t m_attempt = 0;
    std::unique_ptr<QObject> m_context; // the failed attempts' reports go with it; destroyed first
};

// The connection module's file beside the running program.
QString ConnectionModuleBesideProgram();

} // namespace tavlero
