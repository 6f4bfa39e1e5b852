#pragma once
// A game in the portable draughts notation (PDN 3.0), between its text and a record: the board
// kind, the players, the start position, the moves checked against the rules, and the result.
// Texts here are UTF-8, as PDN files are.

#include "rules/board.h"
#include "rules/geometry.h"
#include "rules/move_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlero {

// The GameType numbers of the two boards this program plays: international draughts on 10x10 and
// the same rules on 8x8.
inline constexpr int kPdnGameType10x10 = 20;
inline constexpr int kPdnGameType8x8 = 26;

struct PdnTag {
    std::string name;
    std::string value;
    bool operator==(const PdnTag&) const = default;
};

struct PdnGame {
    int gameType = kPdnGameType10x10;
    std::string white = "?";
    std::string black = "?";
    std::string result = "*";
    // Event, Site, Date, Round and any tag this program does not interpret, in file order.
    std::vector<PdnTag> otherTags;
    Snapshot start;    // the standard opening unless a FEN tag says otherwise
    int startSide = 0; // 0 white, 1 black
    std::vector<MoveRecord> moves;

    const Dimension& Board() const { return gameType == kPdnGameType8x8 ? Dimension8x8() : Dimension10x10(); }
    bool StartsFromOpening() const;
};

// "2-0", "0-2", "1-1", "0-0", the older "1-0", "0-1", "1/2-1/2" and "½-½", and "*" for a game
// without one.
bool IsPdnResult(std::string_view text);

// What other tools write as a result besides those: two scores joined by '-' or ':' ("4-6", "1-9",
// "2:0", "0.5-1.5"). Such a token is a result only where it cannot be a move.
bool IsPdnResultForm(std::string_view text);

// "2-0" or "0-2" when the side to move after the last move cannot move, else "*": all that a game
// without its result tag shows of how it ended. "*" too when a move is not legal where it stands.
std::string ResultShownByLastPosition(const PdnGame& game);

// The subtype of a table for each game type, and back.
int PdnGameTypeOfSubtype(std::int16_t subtype);
std::int16_t SubtypeOfPdnGameType(int gameType);

} // namespace tavlero
