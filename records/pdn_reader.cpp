#include "records/pdn_reader.h"

#include "platform/gbk.h"
#include "records/pdn_moves.h"
#include "rules/fen.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <vector>

namespace tavlero {
namespace {

// The clock settings a record gets when its game comes from elsewhere: those of a review table.
constexpr std::int16_t kImportTotalTime = 1200;
constexpr std::int16_t kImportMoveTime = 60;
constexpr std::int16_t kImportMoveAllowance = 10;

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class PdnScanner {
public:
    explicit PdnScanner(std::string_view text) : m_text(text) {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
            m_text.remove_prefix(3);
        }
    }

    // Skips white space, comments and escape lines. False at the end of the text.
    bool SkipFiller(std::string* error, bool& failed) {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (IsSpace(c)) {
                ++m_at;
            } else if (c == '%' && (m_at == 0 || m_text[m_at - 1] == '\n')) {
                SkipLine();
            } else if (c == ';') {
                SkipLine();
            } else if (c == '{') {
                const std::size_t end = m_text.find('}', m_at);
                if (end == std::string_view::npos) {
                    failed = !Fail(error, "a comment is not closed");
                    return false;
                }
                m_at = end + 1;
            } else {
                return true;
            }
        }
        return false;
    }

    char Peek() const { return m_text[m_at]; }
    void Advance() { ++m_at; }
    bool AtEnd() const { return m_at >= m_text.size(); }

    // [Name "value"]
    bool ReadTag(PdnTag& tag, std::string* error) {
        ++m_at; // '['
        SkipSpaces();
        const std::size_t nameBegin = m_at;
        while (m_at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_')) {
            ++m_at;
        }
        tag.name = std::string(m_text.substr(nameBegin, m_at - nameBegin));
        SkipSpaces();
        if (tag.name.empty() || m_at >= m_text.size() || m_text[m_at] != '"') {
            return Fail(error, "a tag is not of the form [Name \"value\"]");
        }
        ++m_at;
        tag.value.clear();
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()) {
                ++m_at;
            }
            tag.value.push_back(m_text[m_at]);
            ++m_at;
        }
        if (m_at >= m_text.size()) {
            return Fail(error, "the value of tag " + tag.name + " is not closed");
        }
        ++m_at;
        SkipSpaces();
        if (m_at >= m_text.size() || m_text[m_at] != ']') {
            return Fail(error, "tag " + tag.name + " is not closed");
        }
        ++m_at;
        return true;
    }

    // A variation in parentheses, with whatever it nests.
    bool SkipVariation(std::string* error) {
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '{') {
                const std::size_t end = m_text.find('}', m_at);
                if (end == std::string_view::npos) {
                    break;
                }
                m_at = end + 1;
                continue;
            }
            ++m_at;
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return true;
            }
        }
        return Fail(error, "a variation is not closed");
    }

    std::string_view ReadToken() {
        const std::size_t begin = m_at;
        while (m_at < m_text.size() && !IsSpace(m_text[m_at]) && m_text[m_at] != '{' && m_text[m_at] != '(' &&
               m_text[m_at] != ')' && m_text[m_at] != '[' && m_text[m_at] != ';') {
            ++m_at;
        }
        return m_text.substr(begin, m_at - begin);
    }

private:
    void SkipLine() {
        const std::size_t end = m_text.find('\n', m_at);
        m_at = end == std::string_view::npos ? m_text.size() : end + 1;
    }
    void SkipSpaces() {
        while (m_at < m_text.size() && IsSpace(m_text[m_at])) {
            ++m_at;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// "20" or the long form "20,W,10,10,N2,0".
std::optional<int> ParseGameType(std::string_view value) {
    value = value.substr(0, value.find(','));
    int type = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), type);
    if (ec != std::errc() || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return type;
}

// Squares joined by '-' or 'x' ("32-28", "28x19", "47x38x24"); nullopt for anything else.
std::optional<std::vector<int>> ParseSquares(std::string_view token) {
    std::vector<int> squares;
    std::size_t at = 0;
    while (true) {
        int value = 0;
        const auto [end, ec] = std::from_chars(token.data() + at, token.data() + token.size(), value);
        if (ec != std::errc()) {
            return std::nullopt;
        }
        squares.push_back(value);
        at = static_cast<std::size_t>(end - token.data());
        if (at == token.size()) {
            break;
        }
        const char sep = token[at];
        if (sep != '-' && sep != 'x' && sep != 'X' && sep != ':') {
            return std::nullopt;
        }
        ++at;
        if (squares.size() > 64) {
            return std::nullopt;
        }
    }
    if (squares.size() < 2) {
        return std::nullopt;
    }
    return squares;
}

// Drops a leading move number ("12." or "12...") and trailing marks ("!", "?", "+", "#").
std::string_view StripDecoration(std::string_view token) {
    std::size_t digits = 0;
    while (digits < token.size() && IsDigit(token[digits])) {
        ++digits;
    }
    if (digits > 0 && digits < token.size() && token[digits] == '.') {
        token.remove_prefix(digits);
        while (!token.empty() && token.front() == '.') {
            token.remove_prefix(1);
        }
    }
    while (!token.empty() &&
           (token.back() == '!' || token.back() == '?' || token.back() == '+' || token.back() == '#')) {
        token.remove_suffix(1);
    }
    return token;
}

bool ApplyTag(PdnGame& game, const PdnTag& tag, std::string& fen, std::string* error) {
    if (tag.name == "GameType") {
        const auto type = ParseGameType(tag.value);
        if (!type || (*type != kPdnGameType10x10 && *type != kPdnGameType8x8)) {
            return Fail(error, "game type \"" + tag.value + "\" is not played here (only 20 and 26)");
        }
        game.gameType = *type;
    } else if (tag.name == "White") {
        game.white = tag.value;
    } else if (tag.name == "Black") {
        game.black = tag.value;
    } else if (tag.name == "Result") {
        // Anything but a result token is no result; the movetext may still give one.
        game.result = IsPdnResult(tag.value) ? tag.value : "*";
    } else if (tag.name == "FEN") {
        fen = tag.value;
    } else {
        game.otherTags.push_back(tag);
    }
    return true;
}

} // namespace

std::optional<PdnGame> ReadPdn(std::string_view text, std::string* error) {
    PdnScanner scan(text);
    PdnGame game;
    std::string fen;
    bool failed = false;

    while (scan.SkipFiller(error, failed) && scan.Peek() == '[') {
        PdnTag tag;
        if (!scan.ReadTag(tag, error) || !ApplyTag(game, tag, fen, error)) {
            return std::nullopt;
        }
    }
    if (failed) {
        return std::nullopt;
    }

    const Dimension& dim = game.Board();
    if (fen.empty()) {
        dim.SetInitialPosition(game.start);
    } else {
        std::string reason;
        const auto position = ParseFen(fen, dim, &reason);
        if (!position) {
            Fail(error, "FEN \"" + fen + "\": " + reason);
            return std::nullopt;
        }
        game.start = position->board;
        game.startSide = position->sideToMove;
    }

    PdnMoveWalker walker(dim, game.start, game.startSide);
    while (scan.SkipFiller(error, failed)) {
        const char c = scan.Peek();
        if (c == '[') {
            break; // the next game's tags
        }
        if (c == '(') {
            if (!scan.SkipVariation(error)) {
                return std::nullopt;
            }
            continue;
        }
        if (c == ')') {
            Fail(error, "a variation closes that was never opened");
            return std::nullopt;
        }
        const std::string_view raw = scan.ReadToken();
        if (raw.empty()) {
            scan.Advance();
            continue;
        }
        if (IsPdnResult(raw)) {
            game.result = std::string(raw);
            break;
        }
        if (raw.front() == '$') {
            continue; // NAG
        }
        const std::string_view token = StripDecoration(raw);
        if (token.empty() ||
            std::all_of(token.begin(), token.end(), [](char ch) { return ch == '.' || IsDigit(ch); })) {
            continue; // a move number on its own
        }
        const std::size_t ply = game.moves.size() + static_cast<std::size_t>(game.startSide);
        const std::string label =
            std::to_string(ply / 2 + 1) + (ply % 2 == 0 ? ". " : "... ") + std::string(raw);
        const auto squares = ParseSquares(token);
        if (!squares) {
            Fail(error, "unreadable move \"" + label + "\"");
            return std::nullopt;
        }
        std::string reason;
        const auto move = walker.Resolve(*squares, reason);
        if (!move) {
            Fail(error, "illegal move \"" + label + "\": " + reason);
            return std::nullopt;
        }
        if (game.moves.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
            Fail(error, "too many moves for a record");
            return std::nullopt;
        }
        MoveRecord record = *move;
        record.moveNumber = static_cast<std::int16_t>(ply / 2 + 1);
        game.moves.push_back(record);
        walker.Play(record);
    }
    if (failed) {
        return std::nullopt;
    }
    return game;
}

std::optional<GameRecord> RecordFromPdnGame(const PdnGame& game, std::string* error) {
    if (!game.StartsFromOpening()) {
        Fail(error, "the game starts from a set-up position, which a record cannot hold");
        return std::nullopt;
    }
    GameRecord record;
    record.subtype = SubtypeOfPdnGameType(game.gameType);
    record.names = {ToGbk(QString::fromStdString(game.white)), ToGbk(QString::fromStdString(game.black))};
    record.saverSeat = 0;
    record.seatCount = kMaxRecordSeats;
    record.sides = {0, 1};
    record.bottomSide = 0;
    record.firstMoveSide = 0;
    record.turnSide = static_cast<std::int16_t>(game.moves.size() % 2);
    record.totalTime = kImportTotalTime;
    record.moveTime = kImportMoveTime;
    record.moveAllowance = kImportMoveAllowance;
    record.moves = game.moves;
    return record;
}

std::optional<GameRecord> ImportPdnToRecord(std::string_view text, std::string* error) {
    const auto game = ReadPdn(text, error);
    if (!game) {
        return std::nullopt;
    }
    return RecordFromPdnGame(*game, error);
}

} // namespace tavlero
