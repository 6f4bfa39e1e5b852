#pragma once
// How the bot answers its opponent's requests.

#include <cstdint>

namespace tavlero::bot {

struct BotPolicy {
    bool acceptTakeBacks = false;
    // A draw offer is accepted once the move number is above this; negative: never.
    int acceptDrawAfterMove = 40;
    bool acceptSwaps = true;
    bool acceptExits = true;
    bool acceptAdjournments = false;
    bool acceptResumes = false;

    bool AcceptsDrawAt(std::int16_t moveNumber) const {
        return acceptDrawAfterMove >= 0 && moveNumber > acceptDrawAfterMove;
    }
};

} // namespace tavlero::bot
