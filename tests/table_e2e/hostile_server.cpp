// A hostile game server for the table's tests:
//   tavlero-hostile-server --protocol FILE --messages N [--seed S] [--max-pause MS]
// It listens on a free loopback port and prints "listening on 127.0.0.1:PORT". Each connection that logs
// in (3001) is answered as the real server answers a login (3106, 3107 with both players, the sequence
// handshake), then gets a stream of frames with valid digests: random types of the message catalogue
// that a server sends, with bodies of the right size, truncated, oversized or of any length, filled with
// random bytes, in bursts with random pauses. After N frames in all (over every connection) it prints
// "sent N", sends a sane tail (the restore's end, the local user arriving again, a table reset, both
// players ready, the game's settings) and from then on prints "got TYPE" for every message the table
// sends (or "refused REASON" for one it cannot read), so a test can see the table still answers a click.
//
// Only messages that end the table by design are left out of the stream (3005, 3026, a 3006 that refuses
// the login) and a 3106 or 3027 never names the local user: the stream is meant to go on.

#include "protocol/connection_records.h"
#include "protocol/frame_reader.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_assembly.h"
#include "protocol/message_catalogue.h"
#include "protocol/person_wire_record.h"
#include "protocol/protocol_settings.h"
#include "protocol/record_lists.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace tavlero {
namespace {

struct Options {
    QString protocolFile;
    long messages = 2000;
    std::uint32_t seed = 1;
    int maxPauseMs = 20;
};

void Say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class HostileServer final : public QObject {
public:
    HostileServer(const Options& options, const ProtocolSettings& settings)
        : m_options(options), m_settings(settings), m_random(options.seed) {
        for (const MessageInfo& info : MessageCatalogue()) {
            const bool onWire = info.direction != MessageDirection::kToServer &&
                                info.direction != MessageDirection::kInternal;
            const bool endsTable = info.type == MSG_LOGGED_IN_ELSEWHERE || info.type == MSG_QUIT;
            if (onWire && !endsTable) {
                m_rows.push_back(&info);
            }
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { Burst(); });
    }

    bool Listen() {
        if (!m_server.listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        Say("listening on 127.0.0.1:" + QByteArray::number(m_server.serverPort()));
        return true;
    }

private:
    struct Client {
        std::unique_ptr<QTcpSocket> socket;
        FrameReader reader;
        std::uint32_t userId = 0;
        std::int16_t seat = 0;
        bool loggedIn = false;
    };

    void Accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // One table at a time: a reconnection replaces the connection before it.
            m_client = std::make_unique<Client>(Client{std::unique_ptr<QTcpSocket>(socket), FrameReader(m_settings)});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    }

    void Read(QTcpSocket* socket) {
        if (!m_client || m_client->socket.get() != socket) {
            return;
        }
        const QByteArray bytes = socket->readAll();
        const auto results = m_client->reader.Feed(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
        for (const auto& result : results) {
            if (!result) {
                if (m_tailSent) {
                    Say("refused " + QByteArray(DescribeProtocolError(result.error())));
                }
                continue;
            }
            const ClientMessage& message = result.value();
            if (m_tailSent) {
                Say("got " + QByteArray::number(message.header.type));
            }
            if (message.header.type == MSG_LOGIN && !m_client->loggedIn) {
                if (const auto login = LoginRecord::Decode(message.payload)) {
                    LogIn(login.value());
                }
            }
        }
    }

    void Send(MessageType type, std::span<const std::uint8_t> body) {
        if (!m_client) {
            return;
        }
        auto frame = AssembleServerMessage(type, body, m_sequence++, m_settings);
        if (frame) {
            m_client->socket->write(reinterpret_cast<const char*>(frame.value().data()),
                                    static_cast<qint64>(frame.value().size()));
        }
    }
    template <class Record> void SendRecord(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Send(type, bytes);
    }

    PersonWireRecord Person(std::uint32_t id, std::int16_t seat) const {
        PersonWireRecord p;
        p.id = id;
        // Written with snprintf: g++ 12 warns falsely on the string joins here at -O3.
        char name[16];
        std::snprintf(name, sizeof name, "u%u", static_cast<unsigned>(id));
        p.username = name;
        p.nickname = p.username;
        p.status = 4;
        p.seatno = seat;
        return p;
    }

    // As the real server admits a player: his arrival, the people at the table, the handshake.
    void LogIn(const LoginRecord& login) {
        m_client->loggedIn = true;
        m_client->userId = login.userId;
        m_client->seat = login.seatno;
        Say("login " + QByteArray::number(login.userId));
        SendRecord(MSG_PERSON_ENTERED, PersonEntered{login.userId, 0, static_cast<std::int16_t>(login.seatno + 1)});
        const std::vector<PersonWireRecord> people{Person(login.userId, login.seatno),
                                                   Person(login.userId + 1, static_cast<std::int16_t>(1 - login.seatno))};
        Send(MSG_PERSON_LIST, EncodePersonList(people));
        HandshakeRecord handshake;
        handshake.sequenceComm = static_cast<std::int32_t>(m_random());
        handshake.sequenceClient = static_cast<std::int32_t>(m_random());
        handshake.sequenceServer = static_cast<std::int32_t>(m_random());
        SendRecord(MSG_SEQUENCE_HANDSHAKE, handshake);
        m_client->reader.ExpectHandshake(handshake.sequenceClient, handshake.sequenceComm);
        if (m_sent < m_options.messages) {
            m_timer.start(0);
        } else {
            Tail();
        }
    }

    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

    // The body's length: the size rule's most of the time, else short, long or anything.
    std::size_t LengthOf(const MessageInfo& info) {
        std::size_t right = info.size == SizeRule::kEmpty ? 0 : info.bytes;
        if (info.size == SizeRule::kEntries) {
            right = info.bytes * std::max<std::size_t>(info.minEntries, Pick(info.maxEntries == 0 ? 8 : info.maxEntries + 1));
        } else if (info.size == SizeRule::kVariable || info.size == SizeRule::kUnread) {
            right += Pick(300);
        }
        // A fixed-read message of another length loses the stream (the table reconnects): now and then.
        const int wrong = info.read == ReadRule::kByLength ? 40 : 2;
        const int roll = static_cast<int>(Pick(100));
        if (roll >= wrong) {
            return right;
        }
        switch (roll % 3) {
        case 0:
            return right == 0 ? 0 : Pick(right); // truncated
        case 1:
            return std::min(kMaxServerBody, right + 1 + Pick(2000)); // oversized
        default:
            return Pick(kMaxServerBody + 1); // anything up to the bound
        }
    }

    void Frame() {
        const MessageInfo& info = *m_rows[Pick(m_rows.size())];
        std::vector<std::uint8_t> body(LengthOf(info));
        for (auto& b : body) {
            b = static_cast<std::uint8_t>(m_random());
        }
        const auto put32 = [&](std::size_t at, std::uint32_t v) {
            if (body.size() >= at + 4) {
                body[at] = static_cast<std::uint8_t>(v >> 24);
                body[at + 1] = static_cast<std::uint8_t>(v >> 16);
                body[at + 2] = static_cast<std::uint8_t>(v >> 8);
                body[at + 3] = static_cast<std::uint8_t>(v);
            }
        };
        const auto put16 = [&](std::size_t at, std::uint16_t v) {
            if (body.size() >= at + 2) {
                body[at] = static_cast<std::uint8_t>(v >> 8);
                body[at + 1] = static_cast<std::uint8_t>(v);
            }
        };
        const std::uint32_t me = m_client->userId;
        if (info.type == MSG_CONNECT_RESULT) {
            put16(2, static_cast<std::uint16_t>(1 + Pick(100))); // a refusal (0) ends the table
        }
        if ((info.type == MSG_PERSON_ENTERED || info.type == MSG_LEAVE) && body.size() >= 4) {
            std::uint32_t id = static_cast<std::uint32_t>(m_random());
            if (Pick(4) == 0) {
                id = me + 1; // the other player
            }
            put32(0, id == me ? me + 2 : id);
        }
        Send(info.type, body);
        ++m_sent;
        // A handshake the table can read renumbers what it sends from then on, so the reader follows
        // it: else every message after it, the tail's answers included, would be refused here.
        if (info.type == MSG_SEQUENCE_HANDSHAKE) {
            if (const auto handshake = HandshakeRecord::Decode(body)) {
                m_client->reader.ExpectHandshake(handshake.value().sequenceClient, handshake.value().sequenceComm);
            }
        }
    }

    void Burst() {
        if (!m_client || !m_client->loggedIn || m_client->socket->state() != QAbstractSocket::ConnectedState) {
            return; // the next login goes on
        }
        const std::size_t count = 1 + Pick(20);
        for (std::size_t i = 0; i < count && m_sent < m_options.messages; ++i) {
            Frame();
        }
        if (m_sent >= m_options.messages) {
            Say("sent " + QByteArray::number(static_cast<qlonglong>(m_sent)));
            Tail();
            return;
        }
        m_timer.start(static_cast<int>(Pick(static_cast<std::size_t>(m_options.maxPauseMs) + 1)));
    }

    // Back to a table the user can start a game at.
    void Tail() {
        const std::uint32_t me = m_client->userId;
        const std::int16_t seat = m_client->seat;
        Send(MSG_RESTORE_END, {});
        SendRecord(MSG_PERSON_ENTERED, PersonEntered{me, 0, static_cast<std::int16_t>(seat + 1)});
        SendRecord(MSG_TABLE_RESET, TableReset{});
        SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
        SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
        GameSettings settings;
        settings.TotalTime = 600;
        settings.MoveTime = 40;
        settings.TakeBackLimit = 1;
        SendRecord(MSG_GAME_SETTINGS, settings);
        m_tailSent = true;
        Say("tail sent");
    }

    Options m_options;
    ProtocolSettings m_settings;
    std::mt19937 m_random;
    std::vector<const MessageInfo*> m_rows;
    QTcpServer m_server;
    QTimer m_timer;
    std::unique_ptr<Client> m_client;
    std::int32_t m_sequence = 1;
    long m_sent = 0;
    bool m_tailSent = false;
};

} // namespace
} // namespace tavlero

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tavlero::Options options;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--protocol")) {
            options.protocolFile = args[i + 1];
        } else if (args[i] == QLatin1String("--messages")) {
            options.messages = args[i + 1].toLong();
        } else if (args[i] == QLatin1String("--seed")) {
            options.seed = args[i + 1].toUInt();
        } else if (args[i] == QLatin1String("--max-pause")) {
            options.maxPauseMs = args[i + 1].toInt();
        } else {
            std::fprintf(stderr, "usage: tavlero-hostile-server --protocol FILE --messages N [--seed S] [--max-pause MS]\n");
            return 2;
        }
    }
    const tavlero::ProtocolSettingsLoad load = tavlero::LoadProtocolSettingsFile(options.protocolFile);
    if (!load.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(load.error));
        return 1;
    }
    tavlero::HostileServer server(options, load.settings);
    if (!server.Listen()) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    return app.exec();
}
