/*
 * Stands in for the real socket control and fetches it from a module on first need. Connect, the
 * proxy calls and SetReceiveSize go through Real(), which may load the module; Disconnect and
 * SendData use the control just when it already exists. Without one, Connect reports its failure
 * later through a queued timer, and the attempt number decides whether that report still counts.
 */
#include "protocol/lazy_connection/lazy_socket_control.h"

#include "platform/module_entry.h"
#include "protocol/message_header.h"

#include <QTimer>
#include <cstdio>

namespace tavlero {

namespace {

using MakeControl = CSocketControl* (*)(platform::Timers&);

} // namespace

LazySocketControl::LazySocketControl(platform::Timers& timers, QString modulePath)
    : m_timers(timers), m_modulePath(std::move(modulePath)), m_context(std::make_unique<QObject>()) {}

LazySocketControl::~LazySocketControl() {
    // The reports still queued go first, then the real control while its code is still mapped.
    m_context.reset();
    m_real.reset();
}

// The module is tried once. After a failure m_tried stays set, so later calls get nullptr at once
// and the message is not repeated.
CSocketControl* LazySocketControl::Real() {
    if (m_real || m_tried) {
        return m_real.get();
    }
    m_tried = true;
    constexpr const char* kLost = "no connection to the game server";
    // The cast checks nothing: the module's function must have exactly the MakeControl signature.
    const auto make = reinterpret_cast<MakeControl>(
        platform::ModuleEntry(m_module, m_modulePath, "tavlero_make_tcp_socket_control", kLost));
    if (make == nullptr) {
        return nullptr;
    }
    CSocketControl* made = make(m_timers);
    if (made == nullptr) {
        std::fprintf(stderr, "tavlero: %s: the module made no socket control\n", kLost);
        return nullptr;
    }
    m_real.reset(made);
    // Set before the control is handed out, so its first event already passes through this object.
    m_real->SetListener(this);
    return m_real.get();
}

void LazySocketControl::Disconnect() {
    // Makes a queued failure report stale.
    ++m_attempt;
    if (m_real) {
        m_real->Disconnect();
    }
}

bool LazySocketControl::Connect(const QString& address, std::int32_t port) {
    if (CSocketControl* real = Real()) {
        return real->Connect(address, port);
    }
    // Two Connect calls in a row take numbers 1 and 2; the first timer finds 2, not its own 1, and
    // stays silent.
    const std::uint64_t attempt = ++m_attempt;
    // The zero delay lets Connect return before the listener hears of the failure. Destroying the
    // context drops the timer's call, so it cannot reach a dead object.
    QTimer::singleShot(0, m_context.get(), [this, attempt] {
        if (attempt == m_attempt) {
            // The attempt is closed before the listener runs, which may itself call Connect again.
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
    // A bad byte count throws even with no connection to send on.
    if (bytes.empty() || bytes.size() > kMaxMessageSize) {
        throw SocketControlError("SendData: the byte count does not fit");
    }
    return 0;
}

// Loads the module if need be, as the settings are not kept here: with no real control they are
// dropped.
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
    // Zero and negative counts are caught before the cast, which would make a negative one huge.
    if (count <= 0 || static_cast<std::size_t>(count) > kMaxMessageSize) {
        throw SocketControlError("SetReceiveSize: the byte count is out of range");
    }
    return true;
}

QString ConnectionModuleBesideProgram() {
    return platform::ModuleBesideProgram(QStringLiteral("tavlero-connection.so"));
}

} // namespace tavlero
