/*
 * Defines a compact byte format for what people do at the table, and both plays and writes it.
 * RunScript takes two bytes of options, then one byte per step, whose low three bits choose the
 * action and whose upper bits choose the person, followed by that action's arguments. Each step
 * becomes one call on a ConnectionHarness, and an argument cut off by the end of the input stops
 * the script. ScriptWriter produces the same encoding, so the two halves must change together.
 */
#include "fuzz/server/connection_script.h"

#include "protocol/connection_records.h"
#include "protocol/message_types.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace tavlero::fuzz {

namespace {

// The position in this list is part of the script format, so a reordering gives existing scripts
// another meaning. A reader byte is taken modulo the 24 entries: 25 means index 1,
// MSG_SWAP_REQUEST. The list must stay shorter than 256 entries, or an index could collide with
// kWideType.
constexpr std::array kClientTypes = {
    MSG_RESET_ACK,      MSG_SWAP_REQUEST, MSG_SWAP_REPLY, MSG_RESUME_REQUEST,
    MSG_RESUME_REPLY,   MSG_START,        MSG_MOVE,       MSG_TAKEBACK_REQUEST,
    MSG_TAKEBACK_REPLY, MSG_DRAW_OFFER,   MSG_DRAW_REPLY, MSG_ADJOURN_REQUEST,
    MSG_ADJOURN_REPLY,  MSG_GAME_RESULT,  MSG_LOGIN,      MSG_QUIT_EARLY,
    MSG_CHAT_EARLY,     MSG_KEEPALIVE,    MSG_CHAT,       MSG_QUIT,
    MSG_LEAVE,          MSG_EXIT_REQUEST, MSG_EXIT_REPLY, MSG_MAGIC_ACTION,
};
// Announces a 16-bit type, high byte first, so that types outside the list can be sent too.
constexpr std::uint8_t kWideType = 0xFF;
// Announces a 16-bit length, high byte first; lengths from 0 to 254 fit in the single byte.
constexpr std::uint8_t kWideLength = 0xFF;

// The eight values fill the three bits exactly, so every byte is a valid step. Their order is part
// of the format as well.
enum Step : std::uint8_t { kSend, kMove, kTime, kDrop, kLogin, kRaw, kEnd, kEarly };

// Reads the input front to back; every read past the end yields nothing and ends the script.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool Empty() const { return m_bytes.empty(); }
    std::optional<std::uint8_t> Byte() {
        if (m_bytes.empty()) {
            return std::nullopt;
        }
        const std::uint8_t b = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return b;
    }
    std::optional<std::uint16_t> Wide() {
        const auto hi = Byte();
        const auto lo = Byte();
        if (!hi || !lo) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(*hi << 8 | *lo);
    }
    // A length as the steps write it, then that many bytes (fewer at the end of the input).
    std::optional<std::span<const std::uint8_t>> Counted() {
        auto n = Byte();
        if (!n) {
            return std::nullopt;
        }
        std::size_t size = *n;
        if (*n == kWideLength) {
            const auto wide = Wide();
            if (!wide) {
                return std::nullopt;
            }
            size = *wide;
        }
        // A length larger than the rest is cut down, not refused: length 10 with 4 bytes left
        // gives those 4. A length of 0 gives an empty body, which is still a body.
        size = std::min(size, m_bytes.size());
        const auto out = m_bytes.first(size);
        m_bytes = m_bytes.subspan(size);
        return out;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

// The byte modulo 4 picks the variant: 0 the person's usual login, 1 a player in the other seat, 2
// a watcher, 3 a whole record read from the script. Nothing is returned when the input ends too
// soon.
std::optional<LoginRecord> LoginOf(ConnectionHarness::Person who, Cursor& in) {
    const auto how = in.Byte();
    if (!how) {
        return std::nullopt;
    }
    LoginRecord login = ConnectionHarness::DefaultLogin(who);
    switch (*how % 4) {
    case 1:
        login.seatno = static_cast<std::int16_t>(1 - login.seatno);
        login.watchno = -1;
        break;
    case 2:
        login.watchno = 0;
        break;
    case 3: {
        std::array<std::uint8_t, LoginRecord::kSize> bytes{};
        for (auto& b : bytes) {
            const auto next = in.Byte();
            if (!next) {
                return std::nullopt;
            }
            b = *next;
        }
        // A record of 16 bytes always decodes.
        login = *LoginRecord::Decode(bytes);
        break;
    }
    default:
        break;
    }
    return login;
}

} // namespace

std::span<const MessageType> ClientTypes() {
    return kClientTypes;
}

// Inputs of fewer than two bytes return before a server is built.
void RunScript(std::span<const std::uint8_t> input, server::ServerLog* log) {
    Cursor in(input);
    const auto flags = in.Byte();
    const auto piece = in.Byte();
    if (!flags || !piece) {
        return;
    }
    HarnessOptions options;
    options.fuzzedAnswers = (*flags & 1) != 0;
    // This bit is inverted, so that flags of 0 match the defaults of HarnessOptions. Flags of 5
    // give a fuzzed client that answers, an opponent that answers too, and the small board.
    options.opponentAnswers = (*flags & 2) == 0;
    options.smallBoard = (*flags & 4) != 0;
    options.shortLimits = (*flags & 8) != 0;
    options.piece = *piece;
    options.log = log;
    ConnectionHarness harness(options);

    // A break inside the switch leaves only the switch, so a step whose arguments are cut off
    // clears this flag to end the loop.
    bool more = true;
    while (more && !in.Empty()) {
        const std::uint8_t step = *in.Byte();
        // Byte 11, for example, is 3 in the low bits and 1 above them: kDrop for the opponent.
        const auto who = static_cast<ConnectionHarness::Person>((step >> 3) % ConnectionHarness::kPeople);
        switch (static_cast<Step>(step & 7)) {
        case kSend:
        case kEarly: {
            const auto index = in.Byte();
            std::optional<MessageType> type;
            // Tested before the modulo, which would otherwise turn the marker into an ordinary
            // index.
            if (index && *index == kWideType) {
                if (const auto wide = in.Wide()) {
                    type = static_cast<MessageType>(*wide);
                }
            } else if (index) {
                type = kClientTypes[*index % kClientTypes.size()];
            }
            const auto body = type ? in.Counted() : std::nullopt;
            if (!body) {
                more = false;
                break;
            }
            if ((step & 7) == kSend) {
                harness.Send(who, *type, *body);
            } else {
                harness.SendEarly(who, *type, *body);
            }
            break;
        }
        case kMove: {
            const auto choice = in.Byte();
            const auto clock = in.Byte();
            if (!choice || !clock) {
                more = false;
                break;
            }
            // The result is ignored: a move step with no game running simply does nothing, and the
            // script goes on.
            harness.PlayLegalMove(*choice, *clock);
            break;
        }
        case kTime: {
            const auto n = in.Byte();
            if (!n) {
                more = false;
                break;
            }
            // Adding one makes every time step move the clock: 0 is 500 ms and 255 is 128000 ms.
            harness.Advance((std::int64_t{*n} + 1) * 500);
            break;
        }
        case kDrop:
            harness.Drop(who);
            break;
        case kLogin: {
            const auto login = LoginOf(who, in);
            if (!login) {
                more = false;
                break;
            }
            harness.Login(who, *login);
            break;
        }
        case kRaw: {
            const auto bytes = in.Counted();
            if (!bytes) {
                more = false;
                break;
            }
            harness.SendRaw(who, *bytes);
            break;
        }
        case kEnd: {
            const auto n = in.Byte();
            if (!n) {
                more = false;
                break;
            }
            // A count of 0 disarms an end that was set earlier on this link.
            harness.EndAtSend(who, *n);
            break;
        }
        }
    }
    // Reached by scripts that were cut off too. The nested calls are counted only afterwards, so
    // those made while timers run out and links close are included.
    harness.Finish();
    if (harness.NestedCalls() != 0) {
        std::abort();
    }
}

// ---- writing ------------------------------------------------------------------------------------

void ScriptWriter::Step(std::uint8_t what, Person who) {
    // The inverse of the split in RunScript: kLogin for the watcher is 4 | 2 << 3, which is 20.
    m_bytes.push_back(static_cast<std::uint8_t>(what | static_cast<std::uint8_t>(who) << 3));
}

// Writes what Counted reads: 254 takes one byte, while 255 becomes FF 00 FF and 300 becomes FF 01
// 2C.
void ScriptWriter::Length(std::size_t n) {
    if (n < kWideLength) {
        m_bytes.push_back(static_cast<std::uint8_t>(n));
    } else {
        m_bytes.push_back(kWideLength);
        m_bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        m_bytes.push_back(static_cast<std::uint8_t>(n));
    }
}

ScriptWriter& ScriptWriter::Send(Person who, MessageType type, std::span<const std::uint8_t> body) {
    Message(kSend, who, type, body);
    return *this;
}

ScriptWriter& ScriptWriter::SendEarly(Person who, MessageType type, std::span<const std::uint8_t> body) {
    Message(kEarly, who, type, body);
    return *this;
}

// A type in the list is written as its index, so MSG_START is the single byte 5; any other type
// takes the marker and two bytes.
void ScriptWriter::Message(std::uint8_t what, Person who, MessageType type,
                           std::span<const std::uint8_t> body) {
    Step(what, who);
    const auto it = std::find(kClientTypes.begin(), kClientTypes.end(), type);
    if (it != kClientTypes.end()) {
        m_bytes.push_back(static_cast<std::uint8_t>(it - kClientTypes.begin()));
    } else {
        m_bytes.push_back(kWideType);
        m_bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(type) >> 8));
        m_bytes.push_back(static_cast<std::uint8_t>(type));
    }
    Length(body.size());
    m_bytes.insert(m_bytes.end(), body.begin(), body.end());
}

ScriptWriter& ScriptWriter::Move(std::uint8_t choice, std::uint8_t clock) {
    // The reader finds the mover from the game and ignores the person here, as it does for a time
    // step; kFuzzed just leaves the upper bits 0.
    Step(kMove, Person::kFuzzed);
    m_bytes.push_back(choice);
    m_bytes.push_back(clock);
    return *this;
}

// The argument is one less than the half seconds to pass: 9 lets 5000 ms go by.
ScriptWriter& ScriptWriter::Time(std::uint8_t halfSecondsLessOne) {
    Step(kTime, Person::kFuzzed);
    m_bytes.push_back(halfSecondsLessOne);
    return *this;
}

ScriptWriter& ScriptWriter::Drop(Person who) {
    Step(kDrop, who);
    return *this;
}

// A value that is 3 modulo 4 makes the reader expect a full record next, which LoginWith supplies;
// used alone, it would swallow the steps that follow.
ScriptWriter& ScriptWriter::Login(Person who, std::uint8_t how) {
    Step(kLogin, who);
    m_bytes.push_back(how);
    return *this;
}

ScriptWriter& ScriptWriter::LoginWith(Person who, const LoginRecord& login) {
    Login(who, 3);
    const auto bytes = login.Encode();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ScriptWriter& ScriptWriter::Raw(Person who, std::span<const std::uint8_t> bytes) {
    Step(kRaw, who);
    Length(bytes.size());
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ScriptWriter& ScriptWriter::EndAtSend(Person who, std::uint8_t n) {
    Step(kEnd, who);
    m_bytes.push_back(n);
    return *this;
}

} // namespace tavlero::fuzz
