/*
 * Reads and writes positions as text. ParseFen checks the side letter, cuts the rest at the colons
 * and hands each colour's list to ParsePieces, which writes straight into the board being built.
 * The first error ends the parse and the half-filled board is dropped. ToFen goes the other way
 * but writes single squares, so a range that was read comes back as a comma list.
 */
#include "rules/fen.h"

#include <cctype>
#include <charconv>

namespace tavlero {
namespace {

// Returns false so that a caller can report and leave in one statement; a null error pointer just
// drops the message.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

std::string_view Trim(std::string_view s) {
    // The cast is needed because std::isspace is undefined for negative char values.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == '.')) {
        s.remove_suffix(1);
    }
    return s;
}

// The number must use up the whole text, so "12x", "31 " and an empty string are refused. Blanks
// around the dash of a range therefore make it invalid.
std::optional<int> ParseSquare(std::string_view s, const Dimension& dim) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 1 || value > dim.GetSquareCount()) {
        return std::nullopt;
    }
    return value;
}

// One colour's list after its letter: "31-50", "K10,12,K45".
bool ParsePieces(std::string_view list, std::uint8_t side, const Dimension& dim, Snapshot& board, std::string* error) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = Trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        // Empty items are skipped, which allows a colour without pieces and stray commas.
        if (item.empty()) {
            continue;
        }
        // The prefix is read once, before the range is split, so "K1-3" places three kings while
        // "1-K3" is an error.
        std::uint8_t piece = side | kKindMan;
        if (item.front() == 'K' || item.front() == 'k') {
            piece = side | kKindKing;
            item.remove_prefix(1);
        }
        const std::size_t dash = item.find('-');
        const auto first = ParseSquare(item.substr(0, dash), dim);
        const auto last = dash == std::string_view::npos ? first : ParseSquare(item.substr(dash + 1), dim);
        if (!first || !last || *last < *first) {
            return Fail(error, "bad square list \"" + std::string(item) + "\"");
        }
        for (int n = *first; n <= *last; ++n) {
            // Both colours share one board, so this also catches a square claimed by each side, as
            // in "W:W5:B5".
            if (board[n] != 0) {
                return Fail(error, "square " + std::to_string(n) + " is given twice");
            }
            board[n] = piece;
        }
    }
    return true;
}

void AppendList(std::string& out, const Snapshot& board, std::uint8_t side, const Dimension& dim) {
    bool first = true;
    for (int n = 1; n <= dim.GetSquareCount(); ++n) {
        const std::uint8_t p = board[n];
        if (p == 0 || SideNibble(p) != side) {
            continue;
        }
        if (!first) {
            out += ',';
        }
        first = false;
        if (IsKing(p)) {
            out += 'K';
        }
        out += std::to_string(n);
    }
}

} // namespace

std::optional<FenPosition> ParseFen(std::string_view text, const Dimension& dim, std::string* error) {
    text = Trim(text);
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = Trim(text.substr(1, text.size() - 2));
    }
    FenPosition pos;
    if (text.empty() || (text[0] != 'W' && text[0] != 'B')) {
        Fail(error, "the position must start with W or B for the side to move");
        return std::nullopt;
    }
    pos.sideToMove = text[0] == 'W' ? 0 : 1;
    text.remove_prefix(1);
    // Each pass consumes one colour section, in either order. A side letter alone is accepted and
    // places no pieces.
    while (!text.empty()) {
        if (text.front() != ':' || text.size() < 2) {
            Fail(error, "expected \":W\" or \":B\"");
            return std::nullopt;
        }
        const char colour = text[1];
        if (colour != 'W' && colour != 'B') {
            Fail(error, "expected \":W\" or \":B\"");
            return std::nullopt;
        }
        text.remove_prefix(2);
        const std::size_t next = text.find(':');
        const std::string_view list = text.substr(0, next);
        // The remainder keeps its colon, since the next pass expects to start on one.
        text = next == std::string_view::npos ? std::string_view{} : text.substr(next);
        if (!ParsePieces(list, colour == 'W' ? 0x00 : 0x10, dim, pos.board, error)) {
            return std::nullopt;
        }
    }
    return pos;
}

// The first letter is the side to move and the second opens White's list, so "B:W" means black to
// move.
std::string ToFen(const Snapshot& board, int sideToMove, const Dimension& dim) {
    std::string out = sideToMove == 0 ? "W:W" : "B:W";
    AppendList(out, board, 0x00, dim);
    out += ":B";
    AppendList(out, board, 0x10, dim);
    return out;
}

} // namespace tavlero
