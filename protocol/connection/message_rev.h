#pragma once
// The envelope in which a received message reaches the table's windows: its decoded record (decoded once,
// where it was read: protocol/server_records.h) and the header's length. One envelope is shared by every
// window it is posted to; each posted message holds one reference and lets go of it when the message has
// been handled or dropped, so the last window to finish frees it, whatever types the windows act on.

#include "platform/messages.h"
#include "protocol/server_records.h"

#include <cstdint>
#include <memory>

namespace tavlero {

class CMessageRev {
public:
    CMessageRev(std::int32_t length, ServerRecord record) : m_length(length), m_record(std::move(record)) {}
    explicit CMessageRev(ServerRecord record)
        : CMessageRev(static_cast<std::int32_t>(EncodeServerRecord(record).size()), std::move(record)) {}

    MessageType type() const { return TypeOf(m_record); }
    // The header's length (28 for a 663, the moves' size for 10001).
    std::int32_t length() const { return m_length; }
    const ServerRecord& Record() const { return m_record; }
    // The record of a message of that type; nullptr for a message of any other type.
    template <MessageType Type> const typename Incoming<Type>::Record* Get() const {
        const auto* incoming = std::get_if<Incoming<Type>>(&m_record);
        return incoming != nullptr ? &incoming->record : nullptr;
    }

private:
    std::int32_t m_length;
    ServerRecord m_record;
};

using MessageEnvelope = std::shared_ptr<const CMessageRev>;

// The envelope a WM_SERVER_MESSAGE carries, or nullptr for any other message. Valid while the window
// handles the message; a window that wants it longer keeps a copy of the MessageEnvelope.
const CMessageRev* ReceivedMessage(const platform::Message& message);
MessageEnvelope ReceivedEnvelope(const platform::Message& message);

// Posts the envelope to one window as WM_SERVER_MESSAGE (first parameter: the envelope's address).
void PostEnvelope(QObject* window, const MessageEnvelope& envelope);

} // namespace tavlero
