#pragma once
// The result message's reason codes and the texts shown for them.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlero {

namespace reason {
inline constexpr std::int16_t kRepetition = 1;    // decided by the mover's client
inline constexpr std::int16_t kNoPieceCanMove = 2; // decided by the server
inline constexpr std::int16_t kUnchanged = 4;
inline constexpr std::int16_t kNoCapture60 = 5;
inline constexpr std::int16_t kNoDecision200 = 6;
inline constexpr std::int16_t kTimeout = 7;
inline constexpr std::int16_t kResigned = 8;
inline constexpr std::int16_t kNoLegalMove = 651; // the side to move cannot move: the mover wins
} // namespace reason

inline constexpr std::int16_t kResultKindDraw = 0;
inline constexpr std::int16_t kResultKindWin = 1;

// Body of the result message: four signed 16-bit fields.
struct GameResult {
    std::int16_t senderSeat = 0;
    std::int16_t resultKind = 0; // kResultKindWin or kResultKindDraw
    std::int16_t seat = 0;       // the winner's seat, or the sender's own seat for a draw
    std::int16_t reason = 0;

    bool operator==(const GameResult&) const = default;
};

// True when the text for this reason names the loser (the seat after the winner's) rather than the
// winner.
bool ReasonNamesLoser(std::int16_t reasonCode);
// True for the fixed draw texts, which name nobody.
bool ReasonIsFixedDraw(std::int16_t reasonCode);

// The UTF-8 text for a reason; nickname and username fill "%s[%s]" where the text names a player.
std::string ResultText(std::int16_t reasonCode, std::string_view nickname, std::string_view username);

} // namespace tavlero
