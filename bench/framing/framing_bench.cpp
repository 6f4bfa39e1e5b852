// Framing throughput: a message encoded, framed, read back by the peer's reader with every check, and
// its record decoded. One iteration is one message.

#include "protocol/chat_body.h"
#include "protocol/client_bound_reader.h"
#include "protocol/connection_records.h"
#include "protocol/frame_reader.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"
#include "protocol/protocol_state.h"
#include "protocol/record_lists.h"

#include <benchmark/benchmark.h>

namespace tavlero {
namespace {

ProtocolSettings BenchSettings() {
    ProtocolSettings s;
    s.digestText = {'b', 'e', 'n', 'c'};
    s.trailerConstant = 12345u;
    s.clientSequence = 1;
    s.commSequence = 2;
    return s;
}

// Client to server: a move after the handshake, with its sequence number advancing.
void BM_ClientMove(benchmark::State& state) {
    const auto settings = BenchSettings();
    ProtocolState client(settings);
    client.TakeHandshake(HandshakeRecord{.sequenceComm = 77, .sequenceClient = 1000, .sequenceServer = 0});
    FrameReader server(settings);
    server.ExpectHandshake(1000, 77);
    MoveWireRecord move;
    move.move = MoveRecord{.from = 31, .to = 22, .side = 1, .pieceKind = 6, .moveNumber = 12, .clock = 7};
    for (auto _ : state) {
        client.AdvanceForSend();
        const auto message = AssembleClientMessage(MSG_MOVE, move.Encode(), client);
        const auto received = server.Feed(*message);
        const auto decoded = MoveWireRecord::Decode(received.front()->payload);
        benchmark::DoNotOptimize(decoded->move.to);
        ++move.move.moveNumber;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClientMove);

// Client to server: a chat line of 40 bytes.
void BM_ClientChat(benchmark::State& state) {
    const auto settings = BenchSettings();
    ProtocolState client(settings);
    FrameReader server(settings);
    ChatBody chat;
    chat.senderId = 5;
    chat.fontFace = "\xcb\xce\xcc\xe5";
    chat.text = std::string(40, 'a');
    for (auto _ : state) {
        const auto message = AssembleClientMessage(MSG_CHAT_EARLY, chat.Encode(), client);
        const auto received = server.Feed(*message);
        const auto decoded = ChatBody::Decode(received.front()->payload);
        benchmark::DoNotOptimize(decoded->text.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClientChat);

// Server to client: the person list of a full table (two players, two watchers).
void BM_ServerPersonList(benchmark::State& state) {
    const auto settings = BenchSettings();
    ClientBoundReader client(settings);
    std::vector<PersonWireRecord> persons(4);
    for (std::size_t i = 0; i < persons.size(); ++i) {
        persons[i].id = static_cast<std::uint32_t>(100 + i);
        persons[i].username = "user";
        persons[i].nickname = "nick";
    }
    for (auto _ : state) {
        const auto message = AssembleServerMessage(MSG_PERSON_LIST, EncodePersonList(persons), 0, settings);
        const auto received = client.Feed(*message);
        const auto decoded = DecodePersonList(received.front()->body);
        benchmark::DoNotOptimize(decoded->size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerPersonList);

} // namespace
} // namespace tavlero

BENCHMARK_MAIN();
