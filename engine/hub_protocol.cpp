/*
 * Turns lines of the Hub engine protocol into values and back. A line is first cut into a command
 * and key/value arguments; the position, move and level parsers then read the text of single
 * arguments, or the whole argument list for a level. Parsers stop at the first fault and return a
 * HubError in place of the value, which DescribeHubError puts into words. The formatters return
 * plain text and check nothing. No state is kept between calls.
 */
#include "engine/hub_protocol.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tavlero::engine {

// Returns string literals, so the pointer stays valid for the whole run and nobody frees it.
const char* DescribeHubError(HubError error) {
    switch (error) {
    case HubError::kEmpty:
        return "a line without a command";
    case HubError::kTooLong:
        return "a line longer than 65536 characters";
    case HubError::kUnterminatedQuote:
        return "a quoted value without its closing quote";
    case HubError::kBadArgument:
        return "an argument without a key";
    case HubError::kMissingArgument:
        return "a command without an argument it needs";
    case HubError::kBadNumber:
        return "a number that does not read or is out of range";
    case HubError::kBadPosition:
        return "a position of the wrong length or with an unknown square letter";
    case HubError::kBadMove:
        return "a move that is not squares joined by - or x";
    }
    // Reached only by a value outside the listed cases. With no default in the switch, a compiler
    // can warn when a new HubError lacks its text.
    return "an unknown reason";
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool NeedsQuotes(std::string_view value) {
    if (value.empty()) {
        return true;
    }
    for (const char c : value) {
        if (IsBlank(c) || c == '=' || c == '"') {
            return true;
        }
    }
    return false;
}

// Takes the text only if all of it is one number within low..high, both ends included. "12a" fails
// because reading stops before the end, and a value too big for Int fails through the error code,
// so nothing wraps round.
template <class Int> std::optional<Int> ReadInt(std::string_view text, Int low, Int high) {
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ReadSeconds(std::string_view text) {
    // strtod wants a terminated string; a bounded copy keeps it off the rest of the line.
    if (text.empty() || text.size() > 32) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The end check refuses trailing text such as "1.5s". strtod also reads "nan" and "inf"; NaN
    // would pass both range comparisons, since each is false for it, so isfinite has to stay.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0 || value > 1e7) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The first argument with the key wins. A null result means the key is absent, while a flag gives
// a pointer to an empty string. The pointer is into this line's arguments, so it must not outlive
// them or a change to them.
const std::string* HubLine::Find(std::string_view key) const {
    for (const auto& [k, v] : arguments) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

HubResult<HubLine> ParseHubLine(std::string_view text) {
    if (text.size() > kHubMaxLine) {
        return HubError::kTooLong;
    }
    HubLine line;
    // The read position, shared by both lambdas through capture by reference; it only moves
    // forward.
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
    };
    // Keys stop at '=', commands and bare values do not: "a=b=c" gives key "a" and value "b=c".
    const auto word = [&](bool stopAtEquals) {
        const std::size_t begin = at;
        while (at < text.size() && !IsBlank(text[at]) && !(stopAtEquals && text[at] == '=')) {
            ++at;
        }
        return std::string(text.substr(begin, at - begin));
    };
    skipBlanks();
    line.command = word(false);
    if (line.command.empty()) {
        return HubError::kEmpty;
    }
    // Blanks are skipped before each test of the end, so trailing blanks do not start another
    // argument. Each pass consumes at least one character, as an empty key returns.
    for (skipBlanks(); at < text.size(); skipBlanks()) {
        std::string key = word(true);
        // The key is empty when an argument starts with '='. Blanks around '=' are therefore
        // refused: "a = b" reads "a" as a flag, then fails at the '='.
        if (key.empty()) {
            return HubError::kBadArgument;
        }
        std::string value;
        if (at < text.size() && text[at] == '=') {
            ++at;
            if (at < text.size() && text[at] == '"') {
                // Blanks and '=' inside the quotes belong to the value. With the opening quote at
                // 0 and the closing one at 3, the value is the two characters from 1, and reading
                // goes on at 4.
                const std::size_t close = text.find('"', at + 1);
                if (close == std::string_view::npos) {
                    return HubError::kUnterminatedQuote;
                }
                value = std::string(text.substr(at + 1, close - at - 1));
                at = close + 1;
            } else {
                value = word(false);
            }
        }
        line.arguments.emplace_back(std::move(key), std::move(value));
    }
    return line;
}

std::string FormatHubLine(const HubLine& line) {
    std::string out = line.command;
    for (const auto& [key, value] : line.arguments) {
        out += ' ';
        out += key;
        if (value.empty()) {
            continue; // a flag
        }
        out += '=';
        if (NeedsQuotes(value)) {
            // The protocol has no escape: a quote inside a value cannot travel, so it becomes a '.
            std::string quoted = value;
            for (char& c : quoted) {
                c = c == '"' ? '\'' : c;
            }
            out += '"';
            out += quoted;
            out += '"';
        } else {
            out += value;
        }
    }
    return out;
}

HubResult<HubPosition> ParseHubPosition(std::string_view text, const Dimension& dimension) {
    const int squares = dimension.GetSquareCount();
    // One letter for the side to move, then one per square: 51 characters on a board of 50
    // squares. The length check comes first, so text[0] and every text[n] below exist.
    if (text.size() != static_cast<std::size_t>(squares) + 1 || (text[0] != 'W' && text[0] != 'B')) {
        return HubError::kBadPosition;
    }
    HubPosition position;
    position.sideToMove = text[0] == 'W' ? 0 : 1;
    for (int n = 1; n <= squares; ++n) {
        std::uint8_t piece = kEmpty;
        switch (text[static_cast<std::size_t>(n)]) {
        case 'e':
            break;
        case 'w':
            piece = kManSide0;
            break;
        case 'W':
            piece = kKingSide0;
            break;
        case 'b':
            piece = kManSide1;
            break;
        case 'B':
            piece = kKingSide1;
            break;
        default:
            return HubError::kBadPosition;
        }
        // Square n is character n, as the side letter takes index 0.
        position.board[n] = piece;
    }
    return position;
}

// The inverse of ParseHubPosition; a square holding none of the four piece values is written as
// empty.
std::string FormatHubPosition(const HubPosition& position, const Dimension& dimension) {
    std::string out(1, position.sideToMove == 0 ? 'W' : 'B');
    for (int n = 1; n <= dimension.GetSquareCount(); ++n) {
        switch (position.board[n]) {
        case kManSide0:
            out += 'w';
            break;
        case kKingSide0:
            out += 'W';
            break;
        case kManSide1:
            out += 'b';
            break;
        case kKingSide1:
            out += 'B';
            break;
        default:
            out += 'e';
        }
    }
    return out;
}

// Reads "32-28" as a plain move and "32x23x28" as 32 to 23 capturing 28. Only the form and the
// square range are checked, not whether the move is legal.
HubResult<SquareMove> ParseHubMove(std::string_view text, const Dimension& dimension) {
    const int squares = dimension.GetSquareCount();
    // One 'x' anywhere makes 'x' the separator throughout, so a mixed "32-28x19" fails when
    // "32-28" is read as a number.
    const bool capture = text.find('x') != std::string_view::npos;
    const char separator = capture ? 'x' : '-';
    std::vector<int> numbers;
    std::size_t at = 0;
    while (true) {
        // At the last number find gives npos, which min turns into the end of the text. After a
        // trailing separator the piece is empty and ReadInt refuses it.
        const std::size_t end = std::min(text.find(separator, at), text.size());
        const auto square = ReadInt<int>(text.substr(at, end - at), 1, squares);
        // The count limit keeps a long line from growing the list past one number per square.
        if (!square || numbers.size() >= static_cast<std::size_t>(squares)) {
            return HubError::kBadMove;
        }
        numbers.push_back(*square);
        if (end == text.size()) {
            break;
        }
        at = end + 1;
    }
    if (numbers.size() < 2 || (!capture && numbers.size() != 2)) {
        return HubError::kBadMove;
    }
    return SquareMove{numbers[0], numbers[1], {numbers.begin() + 2, numbers.end()}};
}

std::string FormatHubMove(const SquareMove& move) {
    std::string out = std::to_string(move.from);
    out += move.captured.empty() ? '-' : 'x';
    out += std::to_string(move.to);
    for (const int square : move.captured) {
        out += 'x';
        out += std::to_string(square);
    }
    return out;
}

// A repeated key overwrites the earlier value, unlike Find, which takes the first.
HubResult<HubLevel> ParseHubLevel(const HubLine& line) {
    HubLevel level;
    for (const auto& [key, value] : line.arguments) {
        if (key == "infinite") {
            level.infinite = true;
        } else if (key == "depth") {
            level.depth = ReadInt<int>(value, 1, 200);
            if (!level.depth) {
                return HubError::kBadNumber;
            }
        } else if (key == "nodes") {
            level.nodes = ReadInt<std::int64_t>(value, 1, std::int64_t{1} << 50);
            if (!level.nodes) {
                return HubError::kBadNumber;
            }
        } else if (key == "moves") {
            // Zero is accepted here, whereas depth and nodes start at 1.
            level.moves = ReadInt<int>(value, 0, 10000);
            if (!level.moves) {
                return HubError::kBadNumber;
            }
        } else if (key == "move-time" || key == "time" || key == "inc") {
            // The three time keys share one reading and one range; the key then picks the field
            // that is set.
            const auto seconds = ReadSeconds(value);
            if (!seconds) {
                return HubError::kBadNumber;
            }
            (key == "move-time" ? level.moveTime : key == "time" ? level.time : level.increment) = seconds;
        }
        // Other arguments are for other engines: the protocol says to pass them over.
    }
    return level;
}

} // namespace tavlero::engine
