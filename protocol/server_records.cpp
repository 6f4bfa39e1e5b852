/*
 * Turns a type code known at run time into a typed record, and a record back into bytes.
 * DecodeOneOf compares the code with the list of client-bound types and hands the body to the
 * matching DecodeAs, which picks the decoding rule at compile time. Refusals pass through Refused
 * or are logged on the spot, so a caller need not log them again. Encoding goes the other way by
 * visiting the variant.
 */
#include "protocol/server_records.h"

#include <type_traits>

namespace tavlero {

namespace {

template <MessageType Type>
Result<ServerRecord> Refused(std::span<const std::uint8_t> body, ProtocolError error) {
    LogRefusedBody(Type, body.size(), error);
    return error;
}

// A list keeps the entries before its first damaged one; a list with none left is refused.
template <MessageType Type, class Prefix>
Result<ServerRecord> FromPrefix(std::span<const std::uint8_t> body, Prefix prefix) {
    // Both conditions matter: an empty list without a refusal is a valid result and goes on as a
    // record with no entries.
    if (prefix.entries.empty() && prefix.refusal) {
        return Refused<Type>(body, *prefix.refusal);
    }
    if (prefix.refusal) {
        LogRefusedEntries(Type, prefix.entries.size(), prefix.refusedBytes, *prefix.refusal);
    }
    return ServerRecord{Incoming<Type>{std::move(prefix.entries)}};
}

template <MessageType Type> Result<ServerRecord> DecodeAs(std::span<const std::uint8_t> body) {
    using Record = typename Incoming<Type>::Record;
    // The body is not looked at here, so a message of this kind is accepted at any length.
    if constexpr (std::is_same_v<Record, NoRecord>) {
        return ServerRecord{Incoming<Type>{}};
    } else if constexpr (Type == MSG_CHAT) {
        auto chat = ChatBody::Read(body);
        if (!chat) {
            return Refused<Type>(body, chat.error());
        }
        return ServerRecord{Incoming<Type>{std::move(*chat)}};
    } else if constexpr (Type == MSG_PERSON_LIST) {
        // The prefix decoder reports no refusal for an empty body, so without this check an empty
        // person list would be accepted. Avatar lists below have no such check and may be empty.
        if (body.empty()) {
            return Refused<Type>(body, ProtocolError::kNoRecords);
        }
        return FromPrefix<Type>(body, DecodePersonListPrefix(body));
    } else if constexpr (Type == MSG_AVATAR_LIST || Type == MSG_AVATAR_UPDATE) {
        return FromPrefix<Type>(body, DecodeAvatarEntriesPrefix(body));
    } else {
        auto decoded = DecodeBody<Type>(body);
        if (!decoded) {
            return Refused<Type>(body, decoded.error());
        }
        return ServerRecord{Incoming<Type>{std::move(*decoded)}};
    }
}

template <MessageType... Types>
Result<ServerRecord> DecodeOneOf(MessageList<Types...>, MessageType type,
                                 std::span<const std::uint8_t> body) {
    // The optional tells "no type matched" from "matched but refused", which is a filled Result
    // holding an error. The fold stops at the first match, so a body is decoded and logged once.
    std::optional<Result<ServerRecord>> out;
    ((type == Types ? (out.emplace(DecodeAs<Types>(body)), true) : false) || ...);
    if (!out) {
        LogRefusedBody(type, body.size(), ProtocolError::kNotClientBound);
        return ProtocolError::kNotClientBound;
    }
    return std::move(*out);
}

// An encoder's bytes; one that can refuse its record (a record too large for its message) gives none.
template <class Encoded> std::vector<std::uint8_t> Bytes(const Encoded& encoded) {
    // An encoder that can fail is recognised by has_value; its content goes through this template
    // again and takes the other branch. A refused record looks the same to the caller as a record
    // without bytes.
    if constexpr (requires { encoded.has_value(); }) {
        return encoded ? Bytes(*encoded) : std::vector<std::uint8_t>{};
    } else {
        return {encoded.begin(), encoded.end()};
    }
}

} // namespace

MessageType TypeOf(const ServerRecord& record) {
    return std::visit([](const auto& incoming) { return incoming.kType; }, record);
}

Result<ServerRecord> DecodeServerRecord(MessageType type, std::span<const std::uint8_t> body) {
    // The code is replaced before the lookup, so the record, TypeOf and any log line carry
    // MSG_CHAT. The early code is not in the list and would otherwise be refused.
    return DecodeOneOf(ClientBoundMessages{}, type == MSG_CHAT_EARLY ? MSG_CHAT : type, body);
}

std::vector<std::uint8_t> EncodeServerRecord(const ServerRecord& record) {
    return std::visit(
        [](const auto& incoming) -> std::vector<std::uint8_t> {
            using In = std::decay_t<decltype(incoming)>;
            if constexpr (std::is_same_v<typename In::Record, NoRecord>) {
                return {};
            } else {
                return Bytes(EncodeBody<In::kType>(incoming.record));
            }
        },
        record);
}

} // namespace tavlero
