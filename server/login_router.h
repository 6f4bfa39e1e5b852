#pragma once
// The front of a server whose tables are spread over several threads: it accepts each connection, reads
// it as far as its login (which names the table), looks its user up and hands the socket with those
// bytes and the user to the thread that holds the table. It runs on a thread of its own, so that a crowd
// of logins costs the tables' threads only the ones that come to a table: a login of a user nobody
// knows is refused here. The rest it does not judge: a first message that is not a good login goes to
// the first thread, whose server refuses it as it refuses any other.

#include "protocol/frame_reader.h"
#include "protocol/protocol_settings.h"
#include "server/address_rate.h"
#include "server/listener.h"
#include "server/user_store.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace tavlero::server {

class SharedDirectory;

class LoginRouter final : public QObject {
public:
    // The connection's table (-1: not known), its descriptor and address, with what was read from it.
    // The directory counts it from the accept: whoever takes it lets it go there (Leave).
    using HandOver = std::function<void(std::int16_t table, int descriptor, const QHostAddress& address,
                                        const QByteArray& alreadyRead, std::optional<UserRecord> user)>;
    using Report = std::function<void(const QString& line)>;
    // The user of an id, from the front's own connection to the database.
    using FindUser = std::function<std::optional<UserRecord>(std::uint32_t id)>;

    // New connections from one address other than loopback, per second and in a burst; the ones beyond
    // are refused at the accept.
    static constexpr double kNewPerSecond = 10;
    static constexpr double kNewBurst = 32;

    // What a crowd of logins may cost the tables' threads: the logins handed to them, per second and in
    // a burst, for each thread. The ones beyond wait here, in turn, within their login deadline.
    static constexpr double kHandOversPerThreadPerSecond = 250;
    static constexpr double kHandOverBurst = 50;

    // The caps of `directory` (in all and per address) hold from the accept on; `threads`: the tables'.
    LoginRouter(const ProtocolSettings& settings, std::int64_t loginDeadlineMs, SharedDirectory& directory,
                int threads, FindUser findUser, HandOver handOver, Report report, QObject* parent = nullptr);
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
        QHostAddress address;
        // Read and looked up; waits for its turn to be handed over.
        std::int16_t table = -1;
        std::optional<UserRecord> user;
    };

    void Accepted(int descriptor);
    void Readable(int descriptor);
    void Forward(int descriptor, std::int16_t table, std::optional<UserRecord> user = std::nullopt);
    void HandNow(int descriptor);
    // Hands over the logins that waited, as far as the rate allows.
    void Drain();
    // Tells the client its user is not known (the server's own refusal of a login) and hangs up.
    void RefuseUnknown(int descriptor, std::uint32_t userId);
    void Drop(int descriptor, const QString& why);
    void Sweep();

    ProtocolSettings m_settings;
    std::int64_t m_loginDeadlineMs;
    SharedDirectory& m_directory;
    AddressRate m_rate{kNewPerSecond, kNewBurst};
    TokenBucket m_handOvers;
    std::deque<int> m_ready; // waiting for their turn, oldest first
    QTimer m_drain;
    FindUser m_findUser;
    HandOver m_handOver;
    std::int32_t m_sequence = 0; // of the refusals it sends; clients do not read it
    Report m_report;
    Listener m_listener;
    std::map<int, std::unique_ptr<Waiting>> m_waiting;
    QElapsedTimer m_elapsed;
    QTimer m_sweep;
};

} // namespace tavlero::server
