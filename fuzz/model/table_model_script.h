#pragma once
// The little program the table model's fuzz target runs, and a writer for it (the seed maker composes
// recorded games, restores and negotiations with it).
//
// The first byte picks the local user's place: bit 0 the local seat, bit 1 watching instead of playing,
// bit 2 an offline review (what the table sends comes straight back). Then, one step after the other:
//   0x00-0x7F  a server message of catalogue row (op % rows) among the rows a server sends: its body
//              passes the size rule (the next byte picks the length where the rule leaves a choice) and is
//              filled from the input, zeros once the input ends. A 663 is handed on decoded, as the frame
//              does.
//   0x80-0x8F  virtual time passes: (next byte + 1) x 100 ms, or x 1000 ms when bit 0 of op is set
//   0x90-0x9F  the local user presses a button ((op & 15) % 9 of the action buttons)
//   0xA0-0xAF  the local user clicks two squares (next two bytes, modulo the board) to move, the next byte
//              picking the route when there are several
//   0xB0-0xBF  the same on the pieces the rules let move now: next byte picks the piece, the one after its
//              target, the third the route
//   0xC0-0xCF  the server relays a legal move of the side to move (next byte picks it)
//   0xD0-0xDF  the server echoes what the table sent that it relays, and the frame delivers what the
//              table posted to itself
//   0xE0-0xFF  a message whatever its size rule says: type (next two bytes), length (the two after, at
//              most 4096), then the body as above

#include "protocol/message_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavlero::fuzz {

// Runs the script on a table of its own: a fresh model, context, clock and prompter over the process's
// Qt application and registry store, so nothing one script does reaches the next.
void RunTableModelScript(std::span<const std::uint8_t> script);
// The same, then everything the table did and where it left it, as text: two runs of one script give the
// same text whatever ran before them.
std::string DescribeTableModelScript(std::span<const std::uint8_t> script);

// The catalogue rows a server sends (to clients, relayed, each way, and the frame's own 10001), in
// catalogue order; a message step picks among them.
std::vector<MessageType> ServerBoundTypes();

class ScriptWriter {
public:
    explicit ScriptWriter(std::uint8_t place) { m_bytes.push_back(place); }
    // A message of this type; `choice` is the length byte where the size rule takes one.
    void Message(MessageType type, std::span<const std::uint8_t> body, std::uint8_t choice);
    template <class R> void Record(MessageType type, const R& record, std::uint8_t choice = 0) {
        const auto bytes = record.Encode();
        Message(type, bytes, choice);
    }
    void Advance(std::uint8_t tenthsOfSecond) { Put({0x80, tenthsOfSecond}); }
    void AdvanceSeconds(std::uint8_t seconds) { Put({0x81, seconds}); }
    void Press(std::uint8_t buttonIndex) { Put({static_cast<std::uint8_t>(0x90 + buttonIndex)}); }
    void Click(std::uint8_t from, std::uint8_t to, std::uint8_t route = 0) { Put({0xA0, from, to, route}); }
    void PlayPick(std::uint8_t piece, std::uint8_t target = 0) { Put({0xB0, piece, target, 0}); }
    void RelayPick(std::uint8_t pick) { Put({0xC0, pick}); }
    void Echo() { Put({0xD0}); }
    void Raw(MessageType type, std::span<const std::uint8_t> body);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Put(std::initializer_list<std::uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes); }
    std::vector<std::uint8_t> m_bytes;
};

} // namespace tavlero::fuzz
