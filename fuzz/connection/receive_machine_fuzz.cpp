// The frame's receive logic fed whatever a server might send, split however TCP might split it, with
// watchdog expiries and connection results in between. It must never crash, and never ask the control
// for more than one message can hold, whatever a header announces.
//
// The input is a little program:
//   0x00-0xEF  n = (op & 0x3F) + 1 raw bytes from the input follow, pushed as they are
//   0xF0       a header with a valid digest: type (2 bytes) and length (2 bytes) follow
//   0xF1       the silence watchdog's time passes        0xF2  the pending Connect succeeds
//   0xF3       the pending Connect fails                 0xF4  a close request reaches the frame
//   0xF5..0xFF the posted messages are delivered

#include "platform/messages.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/connection/frame_connection.h"
#include "protocol/connection/frame_host.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection/table_people.h"
#include "protocol/message_header.h"
#include "protocol/protocol_state.h"
#include "tests/support/fake_socket_control.h"
#include "tests/support/test_table.h"

#include <cstdlib>

namespace {

using namespace tavlero;

class People final : public TablePeople {
public:
    std::uint32_t LocalUserId() const override { return 1; }
    std::optional<PersonFacts> GetMe() const override { return FindById(1); }
    std::optional<PersonFacts> FindById(std::uint32_t id) const override {
        if (id == 1 || id == 2) {
            return PersonFacts{id, "u", "n", static_cast<std::int16_t>(id - 1), -1};
        }
        return std::nullopt;
    }
};

class Host final : public FrameHost {
public:
    bool Verify(const QString&, const QString&, const QString&) override { return true; }
    void Inform(const QString&) override {}
    void OpenExitAnswer(std::int16_t, const QString&) override {}
    void RunExitRequest() override {}
    void SaveGame(FrameSave) override {}
    void ChatNotice(const QString&) override {}
    QString SkinTitle() const override { return {}; }
};

class Window final : public QObject, public platform::MessageReceiver {
public:
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const platform::Message& message) override {
        if (const CMessageRev* m = ReceivedMessage(message)) {
            // A record never stands for more than one message can hold.
            if (EncodeServerRecord(m->Record()).size() > CFrameConnection::kMaxBody) {
                std::abort();
            }
        }
    }
};

ProtocolSettings Settings() {
    ProtocolSettings s = ProtocolSettings::Defaults();
    s.digestText = {'f', 'u', 'z', 'z'};
    return s;
}

// What lives as long as the process: the Qt application, the temporary folders, the registry store, the
// virtual clock and the prompter are made once, for the first input. Each input then gets a fresh table
// context over those services, a fresh control and a fresh frame, so nothing one input does reaches the
// next and nothing costly is made per input.
struct Platform {
    test::TestTable table;
    People people;
    Host host;
    Window window;
};

Platform& Shared() {
    static Platform* const platform = new Platform; // never destroyed: Qt's globals go first at exit
    return *platform;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform& shared = Shared();
    test::VirtualClock& clock = shared.table.clock();
    {
        ScopedTableContext scope(shared.table.context().Services());
        TableContext& context = scope.get();
        ProtocolState state(Settings());
        CCommunicationLayer outgoing(context, state);
        context.Lobby.serverAddress = "127.0.0.1";
        context.Lobby.serverPort = 1;
        test::FakeSocketControl control;
        CFrameConnection frame(context, state, control, outgoing, shared.people, shared.host);
        frame.RegisterWindow(&shared.window);
        frame.ConnectToServer();
        control.answerConnect(1);

        std::size_t at = 0;
        while (at < size) {
            const std::uint8_t op = data[at++];
            if (op < 0xF0) {
                const std::size_t n = std::min<std::size_t>((op & 0x3F) + 1, size - at);
                control.serverSends(std::span(data + at, n));
                at += n;
            } else if (op == 0xF0) {
                if (size - at < 4) {
                    break;
                }
                const auto type = static_cast<MessageType>(data[at] << 8 | data[at + 1]);
                const auto length = static_cast<std::uint32_t>(data[at + 2] << 8 | data[at + 3]);
                at += 4;
                const auto header = EncodeHeader(type, length, 0, Settings());
                control.serverSends(header);
            } else if (op == 0xF1) {
                clock.advance(CFrameConnection::kSilenceMs);
            } else if (op == 0xF2) {
                control.answerConnect(1);
            } else if (op == 0xF3) {
                control.answerConnect(0);
            } else if (op == 0xF4) {
                frame.OnCloseRequest();
            } else {
                clock.advance(0);
            }
            if (static_cast<std::uint32_t>(control.largestReceiveSize()) > CFrameConnection::kMaxBody) {
                std::abort(); // a header made the table ask for more than a message can hold
            }
        }
        clock.advance(0);
    }
    // The frame's timers are gone with it; this lets the clock forget them, and drops what was prompted.
    clock.advance(0);
    shared.table.prompter().clear();
    return 0;
}
