#pragma once
// The sentence that says how a game ended, built from the remembered result.

#include <QString>
#include <cstdint>

namespace tavlero {

class SeatsPort;

// The winner's sentence, empty when the winner seat holds nobody; the fixed draw reasons replace it, and
// the loss on time and the resignation replace it by the loser's sentence when the loser seat holds a
// player. The loser is the seat after the winner's.
QString ResultHeadline(std::int16_t winnerSeat, std::int16_t reasonCode, const SeatsPort& seats);

} // namespace tavlero
