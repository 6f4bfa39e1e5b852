#pragma once
// What the study board takes from the table once, when it is made: the board size, who moves first,
// the bottom side, and every seat with the side its player had then. Later changes at the table (a
// colour swap, a new game) do not reach a study that is already open.

#include <cstdint>
#include <string>
#include <vector>

namespace tavlero {

class SeatsPort;

struct StudySeat {
    std::string name; // the player's nickname (UTF-8): the copied line names White and Black with it
    std::int16_t seat = 0;
    std::int16_t side = -1;
};

struct StudyTableFacts {
    std::int16_t subtype = 1;
    std::int16_t firstMoveSeat = 0;
    std::int16_t bottomSide = 0;
    std::int16_t seatCount = 2;
    // The local user's seat first, then each next seat in turn.
    std::vector<StudySeat> seats;
    std::string date; // "yyyy.MM.dd", the day the study was opened: the copied line's date
};

// The facts as the table's seats give them now. Without a local seat the list starts at seat 0; a
// first-move seat that is not set counts as seat 0; a seat whose player has no side gets -1.
StudyTableFacts StudyFactsFromSeats(const SeatsPort& seats, std::int16_t seatCount, std::int16_t subtype,
                                    std::int16_t bottomSide);

} // namespace tavlero
