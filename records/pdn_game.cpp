#include "records/pdn_game.h"

#include "records/pdn_moves.h"

#include <algorithm>

namespace tavlero {
namespace {

// The table's subtype for the small board; every other value plays on 10x10.
constexpr std::int16_t kSubtype8x8 = 2;
constexpr std::int16_t kSubtype10x10 = 1;

} // namespace

bool PdnGame::StartsFromOpening() const {
    Snapshot opening;
    Board().SetInitialPosition(opening);
    return startSide == 0 && start == opening;
}

bool IsPdnResult(std::string_view t) {
    return t == "2-0" || t == "0-2" || t == "1-1" || t == "0-0" || t == "1-0" || t == "0-1" ||
           t == "1/2-1/2" || t == "\u00BD-\u00BD" || t == "*";
}

bool IsPdnResultForm(std::string_view t) {
    const std::size_t join = t.find_first_of("-:");
    if (join == std::string_view::npos || join == 0 || join + 1 == t.size()) {
        return false;
    }
    // Scores stay small: 2 for a win, 10 for a match of five games; a square of the lower rows is
    // no score, so "32-26" stays a move, even an illegal one.
    const auto isScore = [](std::string_view s) {
        if (s.empty() || s.size() > 8 ||
            (std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
             std::stoi(std::string(s)) > 20)) {
            return false;
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if ((c >= '0' && c <= '9') || c == '.' || c == '/') {
                continue;
            }
            // U+00BD, one half, in UTF-8.
            if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xBD') {
                ++i;
                continue;
            }
            return false;
        }
        return true;
    };
    return isScore(t.substr(0, join)) && isScore(t.substr(join + 1));
}

std::string ResultShownByLastPosition(const PdnGame& game) {
    PdnMoveWalker walker(game.Board(), game.start, game.startSide);
    for (const MoveRecord& move : game.moves) {
        if (!walker.Notate(move)) {
            return "*";
        }
        walker.Play(move);
    }
    if (game.moves.empty() || walker.CanMove()) {
        return "*";
    }
    return walker.SideToMove() == 0 ? "0-2" : "2-0";
}

int PdnGameTypeOfSubtype(std::int16_t subtype) {
    return subtype == kSubtype8x8 ? kPdnGameType8x8 : kPdnGameType10x10;
}

std::int16_t SubtypeOfPdnGameType(int gameType) {
    return gameType == kPdnGameType8x8 ? kSubtype8x8 : kSubtype10x10;
}

} // namespace tavlero
