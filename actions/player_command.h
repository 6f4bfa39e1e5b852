#pragma once
// The one argument the table hands the action player: "/" then the animation file, the playing
// rectangle (left, top, right, bottom on the screen), the window it plays over, the message and the
// windowless value, separated by "#". The animation path ends at the first "#" and the windowless value
// follows the last one, so a "#" in the message stays in the message.

#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

namespace tavlero {

// The longest side an action plays at. A picture is held whole in memory for every frame; a catalogue or
// a command line that asks for more is given this much.
inline constexpr int kLargestShowSide = 2048;
// The longest an action stays on the screen, whatever its animation says: the player ends by then.
inline constexpr int kLongestShowMs = 6000;

struct PlayerCommand {
    QString animationPath;
    QRect area; // left, top, right, bottom as the classic rectangle: right and bottom lie outside
    std::uint64_t window = 0;
    QString message;
    std::int32_t windowless = 1;

    bool operator==(const PlayerCommand&) const = default;
};

// Nothing when the path holds a "#" (it could not be read back).
std::optional<QString> PlayerArgument(const PlayerCommand& command);
// Nothing for anything that is not such an argument.
std::optional<PlayerCommand> ParsePlayerArgument(const QString& argument);

} // namespace tavlero
