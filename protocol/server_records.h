#pragma once
// The client-bound route table: every message a server sends to a table, decoded once, where it is read,
// into its typed record. Incoming<MSG_MOVE> is a received 631 with its MoveWireRecord; a ServerRecord is
// any one of them. A receiver picks the messages it acts on by overload (On(const Incoming<MSG_MOVE>&))
// or with std::get_if, so nothing downstream switches on a type code or decodes a body again.
//
// What is decoded how:
// - a message with a record (message_bodies.h) is that record; a body the record refuses is refused;
// - 601, 661 and 3004, whose bodies nobody reads, and 666 and 3011, which have none, carry NoRecord;
// - a chat line is read as a table reads one (ChatBody::Read), and a 3009 (chat before the handshake)
//   is handed on as the 3021 it is;
// - 3106, 3110 and 3111 keep the entries before a damaged one: a list from a live server is better shown
//   in part than not at all, and the rest is refused in the log;
// - a type the server does not send to a table is refused.
// Every refusal is logged once, here, with its reason (protocol_log.h).

#include "protocol/message_bodies.h"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace tavlero {

// The record of a message whose body nobody reads.
struct NoRecord {
    bool operator==(const NoRecord&) const = default;
};

template <MessageType Type> struct IncomingRecord { using Record = BodyOf<Type>; };
template <> struct IncomingRecord<MSG_TABLE_RESET> { using Record = NoRecord; };
template <> struct IncomingRecord<MSG_RESTORE_BEGIN> { using Record = NoRecord; };
template <> struct IncomingRecord<MSG_RESTORE_END> { using Record = NoRecord; };
template <> struct IncomingRecord<MSG_LOGGED_IN_ELSEWHERE> { using Record = NoRecord; };
template <> struct IncomingRecord<MSG_KEEPALIVE> { using Record = NoRecord; };

template <MessageType Type> struct Incoming {
    static constexpr MessageType kType = Type;
    using Record = typename IncomingRecord<Type>::Record;
    Record record;

    bool operator==(const Incoming&) const = default;
};

// Every message a table takes from its server (or loops back to itself offline), once. 3009 is not one
// of them: it arrives as 3021.
using ClientBoundMessages =
    MessageList<MSG_TABLE_RESET, MSG_RESET_ACK, MSG_GAME_SETTINGS, MSG_SWAP_REQUEST, MSG_SWAP_REPLY,
                MSG_RESUME_REQUEST, MSG_RESUME_REPLY, MSG_START, MSG_GAME_BEGIN, MSG_MOVE,
                MSG_TAKEBACK_REQUEST, MSG_TAKEBACK_REPLY, MSG_DRAW_OFFER, MSG_DRAW_REPLY, MSG_ADJOURN_REQUEST,
                MSG_ADJOURN_REPLY, MSG_GAME_RESULT, MSG_GAME_SCORE, MSG_RESTORE_BEGIN, MSG_RESTORE_IDLE,
                MSG_RESTORE_TABLE, MSG_RESTORE_END, MSG_RESTORE_MOVES, MSG_PERSON_ENTERED, MSG_CONNECT_RESULT,
                MSG_LOGGED_IN_ELSEWHERE, MSG_SEQUENCE_HANDSHAKE, MSG_KEEPALIVE, MSG_PERSON_DISCONNECTED,
                MSG_CHAT, MSG_QUIT, MSG_LEAVE, MSG_EXIT_REQUEST, MSG_EXIT_REFUSED, MSG_MAGIC_ACTION,
                MSG_MAGIC_ACTION_FAILED, MSG_PLAYTIME_NOTICE, MSG_PERSON_LIST, MSG_PERSON_INFO,
                MSG_AVATAR_LIST, MSG_AVATAR_UPDATE>;

template <class List> struct IncomingVariant;
template <MessageType... Types> struct IncomingVariant<MessageList<Types...>> {
    using Variant = std::variant<Incoming<Types>...>;
};
using ServerRecord = IncomingVariant<ClientBoundMessages>::Variant;

// The type code of the message a record came in (3021 for a 3009).
MessageType TypeOf(const ServerRecord& record);

// The record of a server's message; a body that does not decode is refused and logged, once.
Result<ServerRecord> DecodeServerRecord(MessageType type, std::span<const std::uint8_t> body);

// The bytes of a record as a server would send them (a record without one: no bytes).
std::vector<std::uint8_t> EncodeServerRecord(const ServerRecord& record);

// Calls the one overload of `on` that takes the record's Incoming<Type>; `on` has a catch-all for the
// messages its receiver does not act on.
template <class On> decltype(auto) Route(const ServerRecord& record, On&& on) {
    return std::visit(std::forward<On>(on), record);
}

} // namespace tavlero
