/*
 * Reads the built-in book texts into a map from board and side to move to pairs of squares, and
 * answers lookups with legal moves. Each pair found still goes through the rules, which supply its
 * route and captures. Parsing happens once, at the first lookup that needs it, and later calls
 * share the result.
 */
#include "engine/opening_book.h"

#include "rules/draughts_rules.h"
#include "rules/fen.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace tavlero::engine {

namespace {

constexpr const char* kBookTexts[] = {
#include "engine/opening_book_data.inc"
};

using Key = std::pair<Board, int>;
using Book = std::map<Key, std::vector<std::pair<int, int>>>;

// The text of one board: its line count on the first line, then a position a line.
Book ReadBook(const Dimension& dim) {
    Book book;
    for (const char* text : kBookTexts) {
        std::istringstream in(text);
        std::string line;
        // A text for another board size is skipped whole. The first line must start with a number,
        // since std::stoi throws otherwise.
        if (!std::getline(in, line) || std::stoi(line) != dim.GetLineCount()) {
            continue;
        }
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string fen;
            fields >> fen;
            const auto position = ParseFen(fen, dim);
            if (!position) {
                continue;
            }
            // A position listed twice gathers its moves in one list, so a repeated move is also
            // returned twice.
            auto& moves = book[{position->board.board, position->sideToMove}];
            for (std::string move; fields >> move;) {
                const auto dash = move.find('-');
                if (dash != std::string::npos) {
                    moves.emplace_back(std::stoi(move.substr(0, dash)), std::stoi(move.substr(dash + 1)));
                }
            }
        }
    }
    return book;
}

const Book& BookOf(const Dimension& dim) {
    // Both books are built on the first call, whichever size is asked for, and last until the
    // program ends, so the returned reference stays valid.
    static const Book ten = ReadBook(Dimension10x10());
    static const Book eight = ReadBook(Dimension8x8());
    return dim.GetLineCount() == 10 ? ten : eight;
}

} // namespace

std::vector<Move> BookMoves(const Dimension& dim, const Snapshot& position, int side) {
    const Book& book = BookOf(dim);
    const auto at = book.find({position.board, side != 0 ? 1 : 0});
    std::vector<Move> out;
    if (at == book.end()) {
        return out;
    }
    CDraughtsRules rules(dim);
    // GetRoute is given no position, so the moves of this one must be generated first.
    rules.GenerateMoves(position, side);
    for (const auto& [from, to] : at->second) {
        Move m;
        rules.GetRoute(from, to, 0, m.route, m.captured);
        if (m.route.empty()) {
            continue; // not legal here: the book is older than the rules
        }
        m.from = from;
        m.to = to;
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace tavlero::engine
