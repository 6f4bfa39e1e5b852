/*
 * Writes a command as one line of text and reads it back. Writing refuses only a path that could
 * not be split off again, while reading checks every field but the path's content and gives
 * nothing at the first one that fails. Both sides rely on the same field order, so a change to one
 * needs the same change to the other.
 */
#include "actions/player_command.h"

#include <QStringList>

namespace tavlero {
namespace {

constexpr int kLongestMessage = 199;
constexpr qsizetype kLongestArgument = 8192;

// Stricter than toLongLong, which would also take "+5" or " 5"; both are refused here, as is a
// value outside least..most.
std::optional<std::int64_t> Number(const QString& text, std::int64_t least, std::int64_t most) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || text.isEmpty() || text.startsWith(u'+') || text.trimmed() != text || v < least || v > most) {
        return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<QString> PlayerArgument(const PlayerCommand& c) {
    if (c.animationPath.isEmpty() || c.animationPath.contains(u'#')) {
        return std::nullopt;
    }
    // Joined piece by piece: a chain of arg() calls would read a "%2" in the message as a place marker.
    const QStringList parts = {c.animationPath,
                               QString::number(c.area.left()),
                               QString::number(c.area.top()),
                               QString::number(c.area.left() + c.area.width()),
                               QString::number(c.area.top() + c.area.height()),
                               QString::number(c.window),
                               c.message,
                               QString::number(c.windowless)};
    return u'/' + parts.join(u'#');
}

std::optional<PlayerCommand> ParsePlayerArgument(const QString& argument) {
    if (!argument.startsWith(u'/') || argument.size() > kLongestArgument) {
        return std::nullopt;
    }
    const QString body = argument.mid(1);
    const QStringList parts = body.split(u'#');
    // Eight fields is the least, since an empty message still leaves its place; more than eight
    // means the message held "#".
    if (parts.size() < 8) {
        return std::nullopt;
    }
    PlayerCommand c;
    c.animationPath = parts[0];
    if (c.animationPath.isEmpty()) {
        return std::nullopt;
    }
    // Corners within 1048576 of zero keep each difference at 2097152 or less, so the casts to int
    // below lose nothing.
    constexpr std::int64_t kCoord = 1 << 20;
    std::int64_t v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = Number(parts[1 + i], -kCoord, kCoord);
        if (!n) {
            return std::nullopt;
        }
        v[i] = *n;
    }
    if (v[2] < v[0] || v[3] < v[1]) {
        return std::nullopt;
    }
    // Right and bottom are exclusive, so 10, 20, 310, 220 makes a rectangle 300 wide and 200 high.
    c.area = QRect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2] - v[0]),
                   static_cast<int>(v[3] - v[1]));
    bool ok = false;
    c.window = parts[5].toULongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    const auto windowless = Number(parts.back(), -9999, 9999);
    if (!windowless) {
        return std::nullopt;
    }
    c.windowless = static_cast<std::int32_t>(*windowless);
    // With ten parts the message is parts 6 to 8, joined again with the "#" that split them.
    c.message = parts.mid(6, parts.size() - 7).join(u'#');
    if (c.message.toUtf8().size() > 4 * kLongestMessage) {
        return std::nullopt;
    }
    return c;
}

} // namespace tavlero
