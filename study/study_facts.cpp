#include "study/study_facts.h"

#include "model/flow_ports.h"

#include <QString>
#include <algorithm>

namespace tavlero {

namespace {

std::int16_t SideOfSeat(const SeatsPort& seats, std::int16_t seat) {
    for (std::int16_t side : {std::int16_t{0}, std::int16_t{1}}) {
        if (seats.SeatOfSide(side) == seat) {
            return side;
        }
    }
    return -1;
}

} // namespace

StudyTableFacts StudyFactsFromSeats(const SeatsPort& seats, std::int16_t seatCount, std::int16_t subtype,
                                    std::int16_t bottomSide) {
    StudyTableFacts facts;
    facts.subtype = subtype;
    facts.bottomSide = bottomSide;
    facts.seatCount = seatCount;
    facts.firstMoveSeat = seats.FirstMoveSeat() < 0 ? std::int16_t{0} : seats.FirstMoveSeat();
    std::int16_t seat = seats.LocalSeat() < 0 ? std::int16_t{0} : seats.LocalSeat();
    for (int i = 0; i < seatCount; ++i) {
        const std::optional<QString> nickname = seats.Nickname(seat);
        facts.seats.push_back(
            StudySeat{nickname ? nickname->toStdString() : std::string(), seat, SideOfSeat(seats, seat)});
        seat = seats.NextSeat(seat);
    }
    // Before the sides are dealt the study still starts a game from the opening, which side 0 begins:
    // the seats take the sides they would be dealt, the first-move seat side 0 and the others in turn.
    const bool dealt = std::any_of(facts.seats.begin(), facts.seats.end(), [](const StudySeat& s) { return s.side >= 0; });
    if (!dealt && seatCount > 0) {
        for (StudySeat& s : facts.seats) {
            s.side = static_cast<std::int16_t>(((s.seat - facts.firstMoveSeat) % seatCount + seatCount) % seatCount % 2);
        }
    }
    return facts;
}

} // namespace tavlero
