#include "records/pdn_game.h"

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
           t == "1/2-1/2" || t == "*";
}

int PdnGameTypeOfSubtype(std::int16_t subtype) {
    return subtype == kSubtype8x8 ? kPdnGameType8x8 : kPdnGameType10x10;
}

std::int16_t SubtypeOfPdnGameType(int gameType) {
    return gameType == kPdnGameType8x8 ? kSubtype8x8 : kSubtype10x10;
}

} // namespace tavlero
