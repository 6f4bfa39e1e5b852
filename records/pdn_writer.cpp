/*
 * Turns a game into PDN text: the tag lines first, then the numbered moves wrapped to a fixed
 * width, with the result as the last token. A stored record is first made into a PdnGame, and that
 * game is then written. Both steps replay the moves through a PdnMoveWalker, where Notate has to
 * accept a move before Play advances the position. The first move without a notation ends the work
 * with nullopt and a message naming it.
 */
#include "records/pdn_writer.h"

#include "platform/gbk.h"
#include "records/pdn_moves.h"
#include "records/pdn_squares.h"
#include "rules/fen.h"

#include <algorithm>

namespace tavlero {
namespace {

// Counted without the line break. A single token longer than this still goes out whole, on a line
// of its own.
constexpr std::size_t kLineWidth = 80;

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// Quotes and backslashes get a backslash in front, so a value cannot close its own string: a"b
// comes out as "a\"b".
std::string Quoted(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
        }
        // A line break would end the tag line early.
        out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    }
    out.push_back('"');
    return out;
}

std::string TagLine(const std::string& name, const std::string& value) {
    return "[" + name + " " + Quoted(value) + "]\n";
}

// The first tag of that name wins. The fallback stands in only for an absent tag; one that is
// present but empty gives the empty text.
std::string OtherTag(const PdnGame& game, const std::string& name, const std::string& fallback) {
    for (const PdnTag& tag : game.otherTags) {
        if (tag.name == name) {
            return tag.value;
        }
    }
    return fallback;
}

// The names WritePdn puts out itself. Leaving them out of the copy of otherTags keeps a tag from
// appearing twice, and also drops a stored FEN tag when the game starts from the opening.
bool IsRosterOrOwn(const std::string& name) {
    static const char* const kNames[] = {"Event", "Site",   "Date",     "Round", "White",
                                         "Black", "Result", "GameType", "FEN"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; });
}

// Counts plies from a white start, so a game begun by side 1 is shifted by one: index 0 with
// startSide 1 is ply 1, "move 1 (black)", and index 1 is ply 2, "move 2 (white)".
std::string MoveLabel(std::size_t index, int startSide, const MoveRecord& move) {
    const std::size_t ply = index + static_cast<std::size_t>(startSide);
    return "move " + std::to_string(ply / 2 + 1) + (ply % 2 == 0 ? " (white)" : " (black)") + ", " +
           std::to_string(move.from) + " to " + std::to_string(move.to);
}

} // namespace

std::optional<std::string> WritePdn(const PdnGame& game, std::string* error) {
    // The same string fills the Result tag and closes the move text, so the two cannot disagree.
    const std::string result = IsPdnResult(game.result) ? game.result : "*";
    std::string text;
    text += TagLine("Event", OtherTag(game, "Event", "?"));
    text += TagLine("Site", OtherTag(game, "Site", "?"));
    text += TagLine("Date", OtherTag(game, "Date", "????.??.??"));
    text += TagLine("Round", OtherTag(game, "Round", "?"));
    text += TagLine("White", game.white);
    text += TagLine("Black", game.black);
    text += TagLine("Result", result);
    text += TagLine("GameType", std::to_string(game.gameType));
    if (!game.StartsFromOpening()) {
        text += TagLine("FEN", ToFen(game.start, game.startSide, game.Board()));
    }
    for (const PdnTag& tag : game.otherTags) {
        if (!IsRosterOrOwn(tag.name)) {
            text += TagLine(tag.name, tag.value);
        }
    }
    text += "\n";

    PdnMoveWalker walker(game.Board(), game.start, game.startSide, UsesAlgebraicSquares(game.Board()));
    std::string line;
    auto put = [&](const std::string& token) {
        // The 1 is the space before the token. With 75 characters on the line a token of 4 makes
        // exactly 80 and stays, while one of 5 would make 81 and starts a new line.
        if (!line.empty() && line.size() + 1 + token.size() > kLineWidth) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty()) {
            line.push_back(' ');
        }
        line += token;
    };
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const MoveRecord& move = game.moves[i];
        const std::size_t ply = i + static_cast<std::size_t>(game.startSide);
        // White's moves carry the number; black's carry one only at the very start, as in "1... "
        // followed by the move and then "2." for white's reply.
        if (ply % 2 == 0) {
            put(std::to_string(ply / 2 + 1) + ".");
        } else if (i == 0) {
            put(std::to_string(ply / 2 + 1) + "...");
        }
        // Asked before Play, because the notation belongs to the position the move is made from.
        const auto notation = walker.Notate(move);
        if (!notation) {
            Fail(error, "illegal " + MoveLabel(i, game.startSide, move));
            return std::nullopt;
        }
        put(*notation);
        walker.Play(move);
    }
    put(result);
    text += line + "\n";
    return text;
}

std::optional<PdnGame> PdnGameFromRecord(const GameRecord& record, std::string* error) {
    PdnGame game;
    game.gameType = PdnGameTypeOfSubtype(record.subtype);
    game.Board().SetInitialPosition(game.start);
    // A seat count above the limit is cut to it, and a negative one runs no pass. Names go by the
    // seat's side, not its order; a side other than 0 or 1 names no player.
    for (int i = 0; i < std::min<int>(record.seatCount, kMaxRecordSeats); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string name = FromGbk(record.names[k]).toStdString();
        if (record.sides[k] == 0) {
            game.white = name;
        } else if (record.sides[k] == 1) {
            game.black = name;
        }
    }
    game.moves = record.moves;

    // Only whether a notation exists matters here; the text is thrown away and WritePdn makes its
    // own.
    PdnMoveWalker walker(game.Board(), game.start, game.startSide);
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        if (!walker.Notate(game.moves[i])) {
            Fail(error, "illegal " + MoveLabel(i, game.startSide, game.moves[i]));
            return std::nullopt;
        }
        walker.Play(game.moves[i]);
    }
    // Comes after the replay, so the result is worked out only from moves that were all accepted.
    game.result = ResultShownByLastPosition(game);
    return game;
}

std::optional<std::string> ExportRecordToPdn(const GameRecord& record, std::string* error) {
    const auto game = PdnGameFromRecord(record, error);
    if (!game) {
        return std::nullopt;
    }
    return WritePdn(*game, error);
}

} // namespace tavlero
