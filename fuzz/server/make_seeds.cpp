// Writes the seed corpus of fuzz_server_connection: streams of a well-behaved client (and a few that
// misbehave), framed with the harness's protocol values and sequence numbers, so the fuzzer starts from
// inputs that get past the framing.
//   fuzz_server_seeds OUTPUT_FOLDER
#include "fuzz/server/connection_harness.h"
#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tavlero;
using namespace tavlero::fuzz;

// A client as the harness's connection under test: it frames what it sends and reads its handshake.
class SeedClient {
public:
    SeedClient() : m_state(FuzzProtocol()), m_reader(FuzzProtocol()) {}

    void Send(MessageType type, std::span<const std::uint8_t> payload) {
        m_state.AdvanceForSend();
        const auto message = *AssembleClientMessage(type, payload, m_state);
        Raw(message);
    }
    template <class R> void SendRecord(MessageType type, const R& record) {
        const auto bytes = record.Encode();
        Send(type, bytes);
    }
    void Raw(const std::vector<std::uint8_t>& bytes) {
        m_stream.insert(m_stream.end(), bytes.begin(), bytes.end());
        m_last = bytes;
        m_harness.Feed(bytes);
        const auto& sent = m_harness.SentToFuzzed();
        for (const auto& m : m_reader.Feed(std::span(sent).subspan(m_read))) {
            if (m && m->type == MSG_SEQUENCE_HANDSHAKE) {
                m_state.TakeHandshake(*HandshakeRecord::Decode(m->body));
            }
        }
        m_read = sent.size();
    }
    void Login() {
        LoginRecord login;
        login.userId = kFuzzedUser;
        login.deskno = kTable;
        login.seatno = 0;
        login.watchno = -1;
        SendRecord(MSG_LOGIN, login);
    }
    const std::vector<std::uint8_t>& Stream() const { return m_stream; }
    const std::vector<std::uint8_t>& Last() const { return m_last; }

private:
    ConnectionHarness m_harness;
    ProtocolState m_state;
    ClientBoundReader m_reader;
    std::size_t m_read = 0;
    std::vector<std::uint8_t> m_stream;
    std::vector<std::uint8_t> m_last;
};

MoveWireRecord Move(int from, int to, std::int16_t side, std::int16_t number) {
    MoveWireRecord m;
    m.move.from = from;
    m.move.to = to;
    m.move.side = side;
    m.move.pieceKind = kPieceKindMan;
    m.move.moveNumber = number;
    return m;
}

void Started(SeedClient& c) {
    c.Login();
    c.SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    c.SendRecord(MSG_START, StartRequest{0, 1});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_server_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const std::vector<std::pair<std::string, std::function<void(SeedClient&)>>> seeds = {
        {"login", [](SeedClient& c) { c.Login(); }},
        {"game",
         [](SeedClient& c) {
             Started(c);
             c.SendRecord(MSG_MOVE, Move(32, 28, 0, 1));
             ChatBody chat;
             chat.senderId = kFuzzedUser;
             chat.text = "hello";
             c.Send(MSG_CHAT, chat.Encode());
             c.SendRecord(MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
             c.SendRecord(MSG_DRAW_OFFER, DrawOffer{0, 1, 0});
             MagicActionRecord action;
             action.senderId = kFuzzedUser;
             c.SendRecord(MSG_MAGIC_ACTION, action);
             c.SendRecord(MSG_MAGIC_ACTION, action);
             c.Send(MSG_KEEPALIVE, {});
             c.SendRecord(MSG_GAME_RESULT, ResultRecord{0, 1, 1, 8});
         }},
        {"swap-and-illegal-move",
         [](SeedClient& c) {
             c.Login();
             c.SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
             c.SendRecord(MSG_SWAP_REQUEST, SwapRequest{0, 1});
             c.SendRecord(MSG_START, StartRequest{0, 1});
             c.SendRecord(MSG_MOVE, Move(31, 22, 0, 1));
             c.SendRecord(MSG_MOVE, Move(32, 28, 1, 1));
         }},
        {"replayed-frame",
         [](SeedClient& c) {
             Started(c);
             c.SendRecord(MSG_MOVE, Move(32, 28, 0, 1));
             c.Raw(c.Last());
         }},
        {"exit-and-quit",
         [](SeedClient& c) {
             Started(c);
             c.SendRecord(MSG_EXIT_REQUEST, ExitRequest{kFuzzedUser, 0, 1});
             c.SendRecord(MSG_ADJOURN_REQUEST, AdjournRequest{0, 1, 1});
             c.SendRecord(MSG_QUIT, QuitRecord{0, 0, 1});
         }},
        {"resume",
         [](SeedClient& c) {
             c.Login();
             c.SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
             ResumeRequest resume;
             resume.header.userId = {kFuzzedUser, kOpponent};
             resume.header.side = {0, 1};
             resume.moves = {Move(32, 28, 0, 1).move, Move(19, 23, 1, 1).move};
             c.Send(MSG_RESUME_REQUEST, *resume.Encode());
             c.SendRecord(MSG_RESUME_REPLY, ResumeReply{0, 1});
         }},
        {"watcher",
         [](SeedClient& c) {
             LoginRecord login;
             login.userId = kFuzzedUser;
             login.deskno = kTable;
             login.seatno = 1;
             login.watchno = 0;
             c.SendRecord(MSG_LOGIN, login);
             c.SendRecord(MSG_LEAVE, LeaveRecord{kFuzzedUser, 1, 0, 0});
         }},
        {"early-chat",
         [](SeedClient& c) {
             c.Login();
             ChatBody chat;
             chat.senderId = kFuzzedUser;
             chat.text = "early";
             // Before the client has read its handshake: the initial numbers still hold.
             c.Send(MSG_CHAT_EARLY, chat.Encode());
         }},
    };
    // The first byte is the piece size less one; the next two the sends inside which the client's and the
    // opponent's links end (0: never). The stream itself is the same whatever they say.
    struct Variant {
        std::uint8_t piece;
        std::uint8_t fuzzedEnds;
        std::uint8_t opponentEnds;
        const char* suffix;
    };
    const Variant variants[] = {
        {96, 0, 0, "-97"},
        {0, 0, 0, "-1"},
        {6, 0, 0, "-7"},
        {96, 9, 0, "-ends"},
        {6, 0, 12, "-opponent-ends"},
    };
    for (const auto& [name, script] : seeds) {
        for (const Variant& v : variants) {
            SeedClient client;
            script(client);
            const std::filesystem::path path = folder / (name + v.suffix);
            std::ofstream out(path, std::ios::binary);
            for (const std::uint8_t b : {v.piece, v.fuzzedEnds, v.opponentEnds}) {
                out.put(static_cast<char>(b));
            }
            out.write(reinterpret_cast<const char*>(client.Stream().data()),
                      static_cast<std::streamsize>(client.Stream().size()));
        }
    }
    return 0;
}
