#pragma once
// The Hub protocol's lines: "command key=value key=value ...", a value in double quotes when it holds
// a blank or '=' or is empty, a key alone as a flag. Positions are the side to move ('W' or 'B') and
// one letter per square (e w b W B); moves are "32-28", and captures "28x19x23": from, to, then the
// captured squares.

#include "engine/square_move.h"
#include "errors/result.h"
#include "rules/board.h"
#include "rules/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlero::engine {

enum class HubError : std::uint8_t {
    kEmpty,             // a line without a command
    kTooLong,           // a line above the bound
    kUnterminatedQuote, // a quoted value without its closing quote
    kBadArgument,       // an argument that does not start with a key
    kMissingArgument,   // a command without an argument it needs
    kBadNumber,         // a number that does not read, or lies outside its range
    kBadPosition,       // a position of the wrong length or with another letter
    kBadMove,           // a move that is not squares joined by '-' or 'x'
};
const char* DescribeHubError(HubError error);
template <class T> using HubResult = errors::Result<T, HubError>;

// A line is a few hundred characters; a principal variation a few thousand. Anything far above is
// not the protocol, and is refused before it is taken apart.
inline constexpr std::size_t kHubMaxLine = 65536;

struct HubLine {
    std::string command;
    std::vector<std::pair<std::string, std::string>> arguments; // a flag has an empty value

    // The value of the first argument with this key.
    const std::string* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    HubLine& Add(std::string key, std::string value = {}) {
        arguments.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

HubResult<HubLine> ParseHubLine(std::string_view text);
// The line without its end of line; a value is quoted where it must be, a flag stays bare.
std::string FormatHubLine(const HubLine& line);

struct HubPosition {
    int sideToMove = 0;
    Snapshot board;
    bool operator==(const HubPosition&) const = default;
};
HubResult<HubPosition> ParseHubPosition(std::string_view text, const Dimension& dimension);
std::string FormatHubPosition(const HubPosition& position, const Dimension& dimension);

HubResult<SquareMove> ParseHubMove(std::string_view text, const Dimension& dimension);
std::string FormatHubMove(const SquareMove& move);

// "level": at most one of the forms; what is missing stays empty.
struct HubLevel {
    std::optional<int> depth;
    std::optional<std::int64_t> nodes;
    std::optional<double> moveTime; // seconds
    std::optional<double> time;     // seconds left for the game
    std::optional<double> increment;
    std::optional<int> moves; // moves left until the next time control
    bool infinite = false;
};
HubResult<HubLevel> ParseHubLevel(const HubLine& line);

} // namespace tavlero::engine
