#pragma once
// The DamExchange messages: plain ASCII, the first character names the message, every field has a
// fixed width (numbers with leading zeros, names padded with blanks), and each message travels with a
// zero byte after it. Only the 10x10 board: the protocol numbers squares 1 to 50.
//
//   R  GAMEREQ   version "01", initiator name (32), follower's colour (W/Z), minutes (3), moves (3),
//                 'A' the normal start or 'B' + colour to move + 50 squares (e w z W Z)
//   A  GAMEACC   follower name (32), acceptance code (0 yes, 1 version, 2 not this game, 3 no games)
//   M  MOVE      seconds (4), from (2), to (2), count of captured (2), captured squares (2 each)
//   E  GAMEEND   reason (0 none, 1 I lose, 2 draw, 3 I win), stop code (0 more games, 1 no more)
//   C  CHAT      text
//   B  BACKREQ   move number (3), colour to move (W/Z)
//   K  BACKACC   acceptance code (0 yes, 1 not supported, 2 refused)
//
// White is side 0, black ('Z') side 1, as on the table.

#include "engine/square_move.h"
#include "errors/result.h"
#include "rules/board.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tavlero::engine {

enum class DxpError : std::uint8_t {
    kEmpty,       // no message type
    kTooLong,     // more than 127 characters before the zero byte
    kNotAscii,    // a character outside 1..127
    kUnknownType, // a first character that names no message
    kWrongLength, // a message shorter or longer than its fields
    kBadNumber,   // a numeric field with something other than digits
    kBadColour,   // a colour other than W or Z
    kBadVersion,  // a game request of another protocol version
    kBadStart,    // a starting position other than A or B
    kBadPosition, // a square other than e, w, z, W, Z
    kBadSquare,   // a square number outside 1..50
    kBadCode,     // a code outside its values
};
const char* DescribeDxpError(DxpError error);
template <class T> using DxpResult = errors::Result<T, DxpError>;

inline constexpr std::size_t kDxpMaxLength = 127;
inline constexpr std::size_t kDxpNameLength = 32;

struct DxpPosition {
    int sideToMove = 0;
    Snapshot board; // squares 1..50
    bool operator==(const DxpPosition&) const = default;
};

struct DxpGameRequest {
    std::string initiatorName; // at most 32 characters; blanks at its end are not kept
    int followerSide = 0;
    int minutes = 0;                  // 0..999: each player's time for the whole game
    int moves = 0;                    // 0..999; 0: no limit
    std::optional<DxpPosition> start; // none: the normal start, white to move
    bool operator==(const DxpGameRequest&) const = default;
};

struct DxpGameAccept {
    std::string followerName;
    int code = 0;
    bool operator==(const DxpGameAccept&) const = default;
};

struct DxpMove {
    int seconds = 0; // 0..9999
    SquareMove move;
    bool operator==(const DxpMove&) const = default;
};

struct DxpGameEnd {
    int reason = 0;
    int stop = 0;
    bool operator==(const DxpGameEnd&) const = default;
};

struct DxpChat {
    std::string text;
    bool operator==(const DxpChat&) const = default;
};

struct DxpBackRequest {
    int moveNumber = 0; // 0..999
    int sideToMove = 0;
    bool operator==(const DxpBackRequest&) const = default;
};

struct DxpBackAccept {
    int code = 0;
    bool operator==(const DxpBackAccept&) const = default;
};

using DxpMessage =
    std::variant<DxpGameRequest, DxpGameAccept, DxpMove, DxpGameEnd, DxpChat, DxpBackRequest, DxpBackAccept>;

// The message's characters, without the zero byte. Values out of their field's range are clamped, a
// name or a chat text is cut to what fits and characters outside 1..127 become '?': the caller's own
// values, never the peer's, so nothing is refused here.
std::string EncodeDxp(const DxpMessage& message);

// One message as it arrived, without its zero byte.
DxpResult<DxpMessage> DecodeDxp(std::string_view text);

// Cuts a byte stream into messages at their zero bytes. A peer that sends 127 characters without one
// speaks something else: the stream is refused from there on.
class DxpFramer {
public:
    void Feed(std::string_view bytes);
    // The next whole message, nullopt until one is complete.
    std::optional<DxpResult<std::string>> Next();

private:
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_failed = false;
};

} // namespace tavlero::engine
