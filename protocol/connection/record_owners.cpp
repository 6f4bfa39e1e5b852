/*
 * Finds the owners of a record by visiting it with one compile-time bit set per message type.
 */
#include "protocol/connection/record_owners.h"

namespace tavlero {

namespace {

// A type without a specialization below goes to the game alone; one meant for other owners needs
// its own line.
template <MessageType Type> constexpr RecordKinds kKinds = kGameRecords;
template <> constexpr RecordKinds kKinds<MSG_CHAT> = kChatRecords;
template <> constexpr RecordKinds kKinds<MSG_PLAYTIME_NOTICE> = kChatRecords;
template <> constexpr RecordKinds kKinds<MSG_PERSON_ENTERED> = kGameRecords | kChatRecords;
template <> constexpr RecordKinds kKinds<MSG_PERSON_DISCONNECTED> = kGameRecords | kChatRecords;
template <> constexpr RecordKinds kKinds<MSG_PERSON_LIST> = kPeopleRecords;
template <> constexpr RecordKinds kKinds<MSG_PERSON_INFO> = kPeopleRecords;
template <> constexpr RecordKinds kKinds<MSG_LEAVE> = kPeopleRecords;
// The bits combine: 4 for people and 1 for the game give 5, which matches either kind.
template <> constexpr RecordKinds kKinds<MSG_GAME_SCORE> = kPeopleRecords | kGameRecords;

} // namespace

RecordKinds KindsOf(const ServerRecord& record) {
    return Route(record, []<MessageType Type>(const Incoming<Type>&) { return kKinds<Type>; });
}

} // namespace tavlero
