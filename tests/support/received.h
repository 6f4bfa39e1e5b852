#pragma once
// A server's message as the table receives it: decoded by the route table, once, the way the frame's
// connection reads it. A body the route table refuses gives nothing, so a test that hands one in sees
// what the table does with it: nothing reaches a receiver.

#include "protocol/server_records.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tavlero::test {

template <MessageType Type>
std::optional<typename Incoming<Type>::Record> Decoded(std::span<const std::uint8_t> body) {
    auto record = DecodeServerRecord(Type, body);
    if (!record) {
        return std::nullopt;
    }
    if (auto* incoming = std::get_if<Incoming<Type>>(&*record)) {
        return std::move(incoming->record);
    }
    return std::nullopt;
}

template <MessageType Type> ServerRecord RecordOf(typename Incoming<Type>::Record record) {
    return ServerRecord{Incoming<Type>{std::move(record)}};
}

} // namespace tavlero::test
