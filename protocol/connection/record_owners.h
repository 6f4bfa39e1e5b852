#pragma once
// Who takes which received record. The connection posts every record to the receivers that own its kind,
// in the order they registered, all through the one queue of posted messages, so each owner sees its
// messages in the order the server sent them, interleaved with everyone else's as they were sent:
//   people  3106 (the persons at the table), 3107 (one arrives), 3027 (one leaves), 656 (the scores):
//           the player registry's side (players/people_feed.h), which tells the windows by its signals
//   chat    3021 (a chat line; a 3009 arrives as one), 3045 (the anti-addiction notice), and the notices
//           of 3002 (a person comes in) and 3016 (a person drops out): the chat view
//   game    everything else, and 656, 3002 and 3016 as well (the game's result, the opponent's line):
//           the table model
// A record has one or more kinds; a receiver registered for all kinds (a test's window) takes every one.

#include "protocol/server_records.h"

#include <cstdint>

namespace tavlero {

enum RecordKind : std::uint8_t {
    kGameRecords = 1,
    kChatRecords = 2,
    kPeopleRecords = 4,
    kAllRecords = kGameRecords | kChatRecords | kPeopleRecords,
};
using RecordKinds = std::uint8_t;

RecordKinds KindsOf(const ServerRecord& record);

} // namespace tavlero
