#pragma once
// What the connection tests share: a table with its fakes, a few persons, a host that records the
// dialogs it was asked for, windows that record the envelopes they get, and the frame under test wired
// to a fake socket control.

#include "platform/messages.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/connection/frame_connection.h"
#include "protocol/connection/frame_host.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection/table_people.h"
#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "protocol/message_header.h"
#include "protocol/protocol_state.h"
#include "tests/support/fake_socket_control.h"
#include "tests/support/test_table.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavlero::test {

// Shared values of these tests, not the built-in ones.
inline ProtocolSettings ConnectionTestSettings() {
    ProtocolSettings s;
    s.digestText = {'q', '7', 'W', 'e'};
    s.trailerConstant = 0x0BADF00Du;
    s.clientSequence = 5000;
    s.commSequence = 77;
    return s;
}

class FakePeople final : public TablePeople {
public:
    std::uint32_t LocalUserId() const override { return myId; }
    std::optional<PersonFacts> GetMe() const override { return FindById(myId); }
    std::optional<PersonFacts> FindById(std::uint32_t id) const override {
        const auto it = persons.find(id);
        return it == persons.end() ? std::nullopt : std::optional<PersonFacts>(it->second);
    }
    void add(PersonFacts person) { persons[person.id] = std::move(person); }

    std::uint32_t myId = 0;
    std::map<std::uint32_t, PersonFacts> persons;
};

class RecordingHost final : public FrameHost {
public:
    struct Shown {
        QString what; // "verify", "inform", "exit-answer", "exit-request"
        QString text;
        QString agree;
        QString refuse;
        std::int16_t seat = -1;
        bool operator==(const Shown&) const = default;
    };

    bool Verify(const QString& text, const QString& agreeText, const QString& refuseText) override {
        shown.push_back({"verify", text, agreeText, refuseText, -1});
        const bool answer = verifyAnswers.empty() ? false : verifyAnswers.front();
        if (!verifyAnswers.empty()) {
            verifyAnswers.pop_front();
        }
        return answer;
    }
    void Inform(const QString& text) override { shown.push_back({"inform", text, {}, {}, -1}); }
    void OpenExitAnswer(std::int16_t seat, const QString& text) override {
        shown.push_back({"exit-answer", text, {}, {}, seat});
    }
    void RunExitRequest() override { shown.push_back({"exit-request", {}, {}, {}, -1}); }
    void SaveGame(FrameSave mode) override { saves.push_back(mode); }
    void ChatNotice(const QString& text) override { notices << text; }
    QString SkinTitle() const override { return QStringLiteral("国际跳棋"); }

    std::vector<Shown> shown;
    std::deque<bool> verifyAnswers;
    std::vector<FrameSave> saves;
    QStringList notices;
};

struct Received {
    MessageType type = 0;
    std::int32_t length = 0;
    std::vector<std::uint8_t> body;
    bool operator==(const Received&) const = default;
};

// The owner of the table's state: keeps what the connection told it, in order.
class RecordingLinks final : public LinkEvents {
public:
    void LinkUp() override { told.push_back("up"); }
    void LinkDown() override { told.push_back("down"); }
    void EndedByServer() override { told.push_back("ended"); }
    void GaveUp() override { told.push_back("gave up"); }
    bool Told(const std::string& what) const {
        return std::find(told.begin(), told.end(), what) != told.end();
    }
    std::vector<std::string> told;
};

// A table window: keeps what it is sent and lets go of the envelope afterwards.
class RecordingWindow final : public QObject, public platform::MessageReceiver {
public:
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const platform::Message& message) override {
        if (const CMessageRev* m = ReceivedMessage(message)) {
            // The record as its bytes, so a test compares what arrived with what was sent.
            received.push_back({m->type(), m->length(), EncodeServerRecord(m->Record())});
            order.push_back(this);
        }
    }
    std::vector<Received> received;
    static inline std::vector<const RecordingWindow*> order;
};

// Stands in for the frame window: hands its WM_CLOSE to the connection and remembers whether it closed.
class FrameWindowStandIn final : public QObject, public platform::MessageReceiver {
public:
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const platform::Message& message) override {
        if (message.id == platform::WM_CLOSE && frame != nullptr && frame->OnCloseRequest()) {
            ++closed;
        }
    }
    CFrameConnection* frame = nullptr;
    int closed = 0;
};

// A server's message: header and body.
inline std::vector<std::uint8_t> FromServer(MessageType type, std::span<const std::uint8_t> body) {
    auto message = AssembleServerMessage(type, body, 0, ConnectionTestSettings());
    return message ? std::move(*message) : std::vector<std::uint8_t>{};
}
inline std::vector<std::uint8_t> FromServer(MessageType type, const std::vector<std::uint8_t>& body) {
    return FromServer(type, std::span<const std::uint8_t>(body));
}
template <class Record> std::vector<std::uint8_t> FromServer(MessageType type, const Record& record) {
    const auto body = record.Encode();
    return FromServer(type, std::span<const std::uint8_t>(body.data(), body.size()));
}
// A header alone, with any length.
inline std::vector<std::uint8_t> ServerHeader(MessageType type, std::uint32_t length) {
    const auto h = EncodeHeader(type, length, 0, ConnectionTestSettings());
    return {h.begin(), h.end()};
}

inline std::vector<std::uint8_t> Join(std::initializer_list<std::span<const std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (auto p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// One message the table handed to the control, taken apart.
struct SentMessage {
    MessageType type = 0;
    std::uint32_t length = 0;
    std::int32_t sequence = 0;
    std::vector<std::uint8_t> payload;
    std::vector<std::uint8_t> trailer;
};
inline SentMessage TakeApart(const std::vector<std::uint8_t>& bytes) {
    SentMessage m;
    if (bytes.size() < kFramingOverhead) {
        return m;
    }
    const MessageHeader h =
        DecodeHeader(std::span<const std::uint8_t, kHeaderSize>(bytes.data(), kHeaderSize));
    m.type = h.type;
    m.length = h.length;
    m.sequence = h.sequence;
    m.payload.assign(bytes.begin() + kHeaderSize, bytes.end() - kTrailerSize);
    m.trailer.assign(bytes.end() - kTrailerSize, bytes.end());
    return m;
}

// The table's sequence numbers and its one outgoing path over them, as the program makes them at its
// start (the whole set is CTableObjectSet, above this layer).
struct TableLink {
    TableLink(TableContext& table, const ProtocolSettings& settings)
        : state(settings), outgoing(table, state) {}
    ProtocolState state;
    CCommunicationLayer outgoing;
};

class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest() {
        table().Lobby.serverAddress = "127.0.0.1";
        table().Lobby.serverPort = 6100;
        table().Lobby.tableNumber = 12;
        table().Lobby.servicetype = 3;
        table().Lobby.gametype = 7;
        table().Lobby.subtype = 1;
        people.add({1001, "alice", "Alice", 0, -1});
        people.add({1002, "bob", "Bob", 1, -1});
        people.myId = 1001;
        frameWindow.frame = &frame;
        frame.SetFrameWindow(&frameWindow);
        frame.SetLinkEvents(&links);
        frame.RegisterWindow(&first);
        frame.RegisterWindow(&second);
        RecordingWindow::order.clear();
    }

    TableContext& table() { return t.context(); }
    ProtocolState& state() { return link.state; }
    platform::Timers& timers() { return t.clock(); }

    // Connected, logged in, nothing recorded yet.
    void ConnectNow() {
        frame.ConnectToServer();
        control.answerConnect(1);
        t.clock().advance(0);
        control.clearRecords();
        t.prompter().clear();
    }
    // The handshake's keep-alive goes out at once, so m_nSequence_Client is client + 1 afterwards.
    void Handshake(std::int32_t client = 800, std::int32_t comm = 900) {
        HandshakeRecord h;
        h.sequenceClient = client;
        h.sequenceComm = comm;
        h.sequenceServer = 3;
        control.serverSends(FromServer(MSG_SEQUENCE_HANDSHAKE, h));
        t.clock().advance(0);
        first.received.clear();
        second.received.clear();
        control.clearRecords();
    }
    void Deliver() { t.clock().advance(0); }

    TestTable t;
    TableLink link{table(), ConnectionTestSettings()};
    FakePeople people;
    RecordingHost host;
    RecordingLinks links;
    FakeSocketControl control;
    CFrameConnection frame{table(), link.state, control, link.outgoing, people, host};
    FrameWindowStandIn frameWindow;
    RecordingWindow first;
    RecordingWindow second;
};

} // namespace tavlero::test
