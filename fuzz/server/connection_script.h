#pragma once
// The fuzz target's input for the server: a few options, then a list of steps, each one thing that
// happens at the table. The harness frames every message correctly, so the bytes a fuzzer changes are
// the message types, the bodies and the order of events, not digests it cannot make.
//
//   byte 0   options: bit 0 the client under test answers 601 and 606 by himself, bit 1 the opponent
//            does not, bit 2 the 8x8 board, bit 3 short clocks and counted draws
//   byte 1   the size of the pieces each message reaches the server in (0: whole)
//   then steps, each a step byte (low 3 bits: what; the bits above, modulo 3: who, 0 the client under
//   test, 1 the opponent, 2 the watcher) and its arguments:
//     0 send      type (1 byte: an index into the types a client sends; 0xFF: 2 bytes of type follow),
//                 length (1 byte; 0xFF: 2 bytes follow), body
//     1 move      whoever is to move plays a legal move: choice (1 byte), clock in seconds (1 byte)
//     2 time      the clock moves (1 byte n: (n + 1) x 500 ms)
//     3 drop      the person's line breaks
//     4 login     a new connection: how (1 byte: 0 his usual login, 1 the other seat, 2 watching,
//                 3 a login record of 16 bytes follows)
//     5 raw       length (as for send) and bytes into the person's connection as they stand
//     6 end       the person's line ends inside the n-th send to it (1 byte n, 0: never)
//     7 early     as send, numbered as before the server's handshake
// Arguments cut short by the end of the input end it.

#include "fuzz/server/connection_harness.h"
#include "protocol/connection_records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavlero::fuzz {

// The message types a client sends, in the order the type byte indexes them.
std::span<const MessageType> ClientTypes();

// Runs the input on a fresh harness and finishes it. Aborts when the core was called into while it
// handled another call, which no link may make it do.
void RunScript(std::span<const std::uint8_t> input, server::ServerLog* log = nullptr);

// Writes inputs of this form, for the seed corpus and the tests of the harness.
class ScriptWriter {
public:
    using Person = ConnectionHarness::Person;

    explicit ScriptWriter(std::uint8_t options = 0, std::uint8_t piece = 0) : m_bytes{options, piece} {}

    ScriptWriter& Send(Person who, MessageType type, std::span<const std::uint8_t> body);
    ScriptWriter& SendEarly(Person who, MessageType type, std::span<const std::uint8_t> body);
    template <class Record> ScriptWriter& SendRecord(Person who, MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        return Send(who, type, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    }
    ScriptWriter& Move(std::uint8_t choice, std::uint8_t clock = 1);
    ScriptWriter& Time(std::uint8_t halfSecondsLessOne);
    ScriptWriter& Drop(Person who);
    ScriptWriter& Login(Person who, std::uint8_t how);
    ScriptWriter& LoginWith(Person who, const LoginRecord& login);
    ScriptWriter& Raw(Person who, std::span<const std::uint8_t> bytes);
    ScriptWriter& EndAtSend(Person who, std::uint8_t n);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Step(std::uint8_t what, Person who);
    void Message(std::uint8_t what, Person who, MessageType type, std::span<const std::uint8_t> body);
    void Length(std::size_t n);

    std::vector<std::uint8_t> m_bytes;
};

} // namespace tavlero::fuzz
