#include "records/pdn_reader.h"

#include "platform/gbk.h"
#include "records/pdn_moves.h"
#include "records/pdn_squares.h"
#include "rules/fen.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <charconv>
#include <limits>
#include <span>

namespace tavlero {
namespace {

// The clock settings a record gets when its game comes from elsewhere: those of a review table.
constexpr std::int16_t kImportTotalTime = 1200;
constexpr std::int16_t kImportMoveTime = 60;
constexpr std::int16_t kImportMoveAllowance = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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

// Move numbers on their own, NAGs and marks: nothing to play.
bool IsFiller(std::string_view raw) {
    if (raw.front() == '$') {
        return true;
    }
    const std::string_view token = StripDecoration(raw);
    return token.empty() ||
           std::all_of(token.begin(), token.end(), [](char ch) { return ch == '.' || IsDigit(ch); });
}

// Whether the squares could be a move at all: two squares on one diagonal. "4-6" and "1-9" are not,
// so at the end of a game they are a result; "32-26" is, and an illegal last move stays refused.
bool CouldBeAMove(const std::vector<int>& squares, const Dimension& dim) {
    if (squares.size() != 2 || squares[0] == 0 || squares[1] == 0) {
        return squares.size() > 2;
    }
    const CBasePoint a = dim.SquareToPoint(squares[0]);
    const CBasePoint b = dim.SquareToPoint(squares[1]);
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx != 0 && (dx == dy || dx == -dy);
}

// A move as written, before the rules have read it.
struct WrittenMove {
    std::string raw;
    std::vector<int> squares;
    bool maybeResult = false; // the last token, of a result's form, not shaped like a move
};

// How far an ambiguous capture looks ahead for the moves that settle it: far enough for any real
// game, and a bound on the work a file of nothing but ambiguous captures can ask for.
constexpr std::size_t kLookahead = 40;

// Whether the moves written after `move` read on after it; a later ambiguous capture reads as its
// first choice, so the look-ahead never branches.
bool ReadsOn(PdnMoveWalker walker, const MoveRecord& move, std::span<const WrittenMove> rest) {
    walker.Play(move);
    for (std::size_t i = 0; i < std::min(rest.size(), kLookahead); ++i) {
        auto candidates = walker.Candidates(rest[i].squares);
        if (!candidates) {
            return rest[i].maybeResult;
        }
        walker.Play(candidates->front());
    }
    return true;
}

std::optional<PdnRefusal> ApplyTag(PdnGame& game, const PdnTag& tag, std::string& fen) {
    if (tag.name == "GameType") {
        const auto type = ParseGameType(tag.value);
        if (!type || (*type != kPdnGameType10x10 && *type != kPdnGameType8x8)) {
            return PdnRefusal(PdnError::kGameType, tag.value);
        }
        game.gameType = *type;
    } else if (tag.name == "White") {
        game.white = tag.value;
    } else if (tag.name == "Black") {
        game.black = tag.value;
    } else if (tag.name == "Result") {
        // Anything but a result is no result; the movetext may still give one.
        game.result = IsPdnResult(tag.value) || IsPdnResultForm(tag.value) ? tag.value : "*";
    } else if (tag.name == "FEN") {
        fen = tag.value;
    } else {
        game.otherTags.push_back(tag);
    }
    return std::nullopt;
}

// The name as the record's GBK can hold it: exact where it can, else each character that GBK
// lacks loses its accents ("Jörg" → "Jorg"), and what has no form even then becomes '?'.
std::string StoredName(const std::string& utf8, const char* role, std::vector<std::string>* notes) {
    const QString name = QString::fromStdString(utf8);
    if (const auto exact = ToGbkExact(name)) {
        return *exact;
    }
    QString folded;
    for (const uint code : name.toUcs4()) {
        const char32_t point = code;
        const QString one = QString::fromUcs4(&point, 1);
        if (ToGbkExact(one)) {
            folded += one;
            continue;
        }
        QString bare;
        for (const QChar c : one.normalized(QString::NormalizationForm_KD)) {
            if (!c.isMark()) {
                bare += c;
            }
        }
        folded += ToGbkExact(bare) && !bare.isEmpty() ? bare : QStringLiteral("?");
    }
    std::string stored = ToGbk(folded);
    if (notes != nullptr) {
        notes->push_back(std::string(role) + " \"" + utf8 + "\" stored as \"" +
                         FromGbk(stored).toStdString() + "\" (a record holds GBK)");
    }
    return stored;
}

} // namespace

std::string PdnEntry::Tag(const std::string& name) const {
    for (const PdnTag& tag : tags) {
        if (tag.name == name) {
            return tag.value;
        }
    }
    return {};
}

std::string PdnEntry::Title() const {
    std::string white = Tag("White");
    std::string black = Tag("Black");
    std::string title = (white.empty() ? "?" : white) + " - " + (black.empty() ? "?" : black);
    for (const char* name : {"Event", "Date"}) {
        const std::string value = Tag(name);
        if (!value.empty() && value != "?" && value != "????.??.??") {
            title += ", " + value;
        }
    }
    return title;
}

PdnResult<PdnGame> ReadPdnGame(const PdnGameText& text) {
    if (text.fault) {
        return *text.fault;
    }
    PdnGame game;
    std::string fen;
    for (const PdnTag& tag : text.tags) {
        if (auto refusal = ApplyTag(game, tag, fen)) {
            return *refusal;
        }
    }

    const Dimension& dim = game.Board();
    if (fen.empty()) {
        dim.SetInitialPosition(game.start);
    } else {
        const auto position = ParseFen(fen, dim);
        if (!position) {
            return PdnRefusal(PdnError::kBadFen, fen);
        }
        game.start = position->board;
        game.startSide = position->sideToMove;
    }

    // The last token that could be a move: a result of any form there ends the game even when
    // the PDN standard does not name it ("4-6", "1-9"), unless it is a move of this position.
    std::size_t last = text.tokens.size();
    while (last > 0 && IsFiller(text.tokens[last - 1])) {
        --last;
    }
    std::vector<WrittenMove> written;
    for (std::size_t i = 0; i < text.tokens.size(); ++i) {
        const std::string& raw = text.tokens[i];
        if (IsPdnResult(raw)) {
            game.result = raw;
            break;
        }
        if (IsFiller(raw)) {
            continue;
        }
        const bool resultForm = i + 1 == last && IsPdnResultForm(raw);
        auto squares = ParsePdnSquares(StripDecoration(raw), dim);
        if (!squares) {
            if (resultForm) {
                game.result = raw;
                break;
            }
            const std::size_t ply = written.size() + static_cast<std::size_t>(game.startSide);
            return PdnRefusal(PdnError::kUnreadableMove, static_cast<int>(ply / 2 + 1), ply % 2 == 1, raw);
        }
        const bool maybeResult = resultForm && !CouldBeAMove(*squares, dim);
        written.push_back({raw, std::move(*squares), maybeResult});
    }
    if (written.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        return PdnRefusal(PdnError::kTooManyMoves);
    }

    PdnMoveWalker walker(dim, game.start, game.startSide);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::size_t ply = game.moves.size() + static_cast<std::size_t>(game.startSide);
        auto candidates = walker.Candidates(written[i].squares);
        if (candidates && candidates->size() > 1) {
            // Captures of different pieces fit: the moves after it may leave only one of them.
            const std::span<const WrittenMove> rest(written.data() + i + 1, written.size() - i - 1);
            std::erase_if(*candidates, [&](const MoveRecord& m) { return !ReadsOn(walker, m, rest); });
        }
        if (!candidates || candidates->size() != 1) {
            if (written[i].maybeResult) {
                game.result = written[i].raw;
                break;
            }
            return PdnRefusal(candidates ? PdnError::kAmbiguousCapture : candidates.error(),
                              static_cast<int>(ply / 2 + 1), ply % 2 == 1, written[i].raw);
        }
        MoveRecord record = candidates->front();
        record.moveNumber = static_cast<std::int16_t>(ply / 2 + 1);
        game.moves.push_back(record);
        walker.Play(record);
    }
    return game;
}

std::vector<PdnEntry> ReadPdnCollection(std::string_view text) {
    std::vector<PdnEntry> entries;
    ScanPdnGames(text, [&entries](PdnGameText&& game) {
        PdnResult<PdnGame> read = ReadPdnGame(game);
        entries.push_back({static_cast<int>(entries.size()) + 1, std::move(game.tags), std::move(read)});
        return true;
    });
    return entries;
}

PdnResult<PdnGame> ReadPdn(std::string_view text) {
    std::optional<PdnResult<PdnGame>> first;
    ScanPdnGames(text, [&first](PdnGameText&& game) {
        first = ReadPdnGame(game);
        return false;
    });
    return first.value_or(PdnRefusal(PdnError::kNoGame));
}

PdnResult<GameRecord> RecordFromPdnGame(const PdnGame& game, std::vector<std::string>* notes) {
    if (!game.StartsFromOpening()) {
        return PdnRefusal(PdnError::kSetUpPosition);
    }
    GameRecord record;
    record.subtype = SubtypeOfPdnGameType(game.gameType);
    record.names = {StoredName(game.white, "White", notes), StoredName(game.black, "Black", notes)};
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
    if (notes != nullptr && game.result != "*" && game.result != ResultShownByLastPosition(game)) {
        notes->push_back("result " + game.result +
                         " not kept (a record shows only what its last position decides)");
    }
    return record;
}

PdnResult<GameRecord> ImportPdnToRecord(std::string_view text) {
    auto game = ReadPdn(text);
    if (!game) {
        return game.error();
    }
    return RecordFromPdnGame(*game);
}

} // namespace tavlero
