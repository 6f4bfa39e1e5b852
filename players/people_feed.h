#pragma once
// The server's messages about the people at the table, entered into the player registry:
//   3106  the persons at the table (whole 256-byte records)   each is entered (AddFromWire)
//   3107  one person arrives                                   he is entered
//   3027  a person leaves                                      a watcher is removed (RemoveWatcher); the
//                                                              local user and seated players stay
//   656   the final scores                                     each player's score and game counts
// Each comes decoded, where it was read. The answer says what changed, so that whoever mirrors
// the registry (the people list) can follow without decoding the message again.
//
// Arrivals and scores are entered at once; a person who leaves is only named, and let go with
// LetPersonGo once everyone who wants his name for the message (the chat's notice) has seen it.

#include "protocol/server_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero {

class CPlayerManager;

struct PeopleChange {
    MessageType type = 0;
    // 3106 and 3107: the ids entered, in the message's order.
    std::vector<std::uint32_t> entered;
    // 3027: who left; `localLeft` when it was the local user.
    std::optional<std::uint32_t> left;
    bool localLeft = false;
    // 656: the seats whose players took the new values.
    std::vector<std::int16_t> scoredSeats;

    bool Empty() const { return entered.empty() && !left && scoredSeats.empty(); }
};

// Changes the registry as the message says (but for the leaving person); an empty change for any other
// message.
PeopleChange EnterPeopleMessage(CPlayerManager& players, const ServerRecord& record);
// Removes the person who left, unless he is the local user (a seated player is never removed).
void LetPersonGo(CPlayerManager& players, const PeopleChange& change);

} // namespace tavlero
