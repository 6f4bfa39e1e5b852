#include "protocol/lazy_connection/lazy_socket_control.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace tavlero {

namespace {

using MakeControl = CSocketControl* (*)(platform::Timers&);

// The most one message holds: its byte count travels as a signed 16-bit value.
constexpr std::size_t kMostBytes = 32767;

} // namespace

LazySocketControl::LazySocketControl(platform::Timers& timers, QString modulePath)
    : m_timers(timers), m_modulePath(std::move(modulePath)), m_context(std::make_unique<QObject>()) {}

LazySocketControl::~LazySocketControl() {
    // The reports still queued go first, then the real control while its code is still mapped.
    m_context.reset();
    m_real.reset();
}

CSocketControl* LazySocketControl::Real() {
    if (m_real || m_tried) {
        return m_real.get();
    }
    m_tried = true;
    m_module.setFileName(m_modulePath);
    const auto make = reinterpret_cast<MakeControl>(m_module.resolve("tavlero_make_tcp_socket_control"));
    CSocketControl* made = make != nullptr ? make(m_timers) : nullptr;
    if (made == nullptr) {
        const QString why =
            make != nullptr ? QStringLiteral("the module made no socket control") : m_module.errorString();
        std::fprintf(stderr, "tavlero: no connection to the game server: %s\n",
                     why.toLocal8Bit().constData());
        return nullptr;
    }
    m_real.reset(made);
    m_real->SetListener(this);
    return m_real.get();
}

void LazySocketControl::Disconnect() {
    ++m_attempt;
    if (m_real) {
        m_real->Disconnect();
    }
}

bool LazySocketControl::Connect(const QString& address, std::int32_t port) {
    if (CSocketControl* real = Real()) {
        return real->Connect(address, port);
    }
    const std::uint64_t attempt = ++m_attempt;
    QTimer::singleShot(0, m_context.get(), [this, attempt] {
        if (attempt == m_attempt) {
            ++m_attempt;
            NotifyConnected(0);
        }
    });
    return false;
}

std::int16_t LazySocketControl::SendData(std::span<const std::uint8_t> bytes) {
    if (m_real) {
        return m_real->SendData(bytes);
    }
    if (bytes.empty() || bytes.size() > kMostBytes) {
        throw SocketControlError("SendData: the byte count does not fit");
    }
    return 0;
}

void LazySocketControl::UseProxy(std::int16_t kind, const QString& address, std::int32_t port) {
    if (CSocketControl* real = Real()) {
        real->UseProxy(kind, address, port);
    }
}

void LazySocketControl::UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port,
                                      const QString& user, const QString& password) {
    if (CSocketControl* real = Real()) {
        real->UseProxyLogin(kind, address, port, user, password);
    }
}

bool LazySocketControl::SetReceiveSize(std::int32_t count) {
    if (CSocketControl* real = Real()) {
        return real->SetReceiveSize(count);
    }
    if (count <= 0 || static_cast<std::size_t>(count) > kMostBytes) {
        throw SocketControlError("SetReceiveSize: the byte count is out of range");
    }
    return true;
}

QString ConnectionModuleBesideProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavlero-connection.so");
}

} // namespace tavlero
