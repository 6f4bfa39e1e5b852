#pragma once
// The envelope in which a received message reaches the table's windows: the header's type and length and
// an owned copy of the body. One envelope is shared by every window it is posted to; each posted message
// holds one reference and lets go of it when the message has been handled or dropped, so the last window
// to finish frees it, whatever types the windows act on.

#include "platform/messages.h"
#include "protocol/game_records.h"
#include "protocol/message_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tavlero {

class CMessageRev {
public:
    // A 663 is decoded here, once for every window.
    CMessageRev(MessageType type, std::int32_t length, std::span<const std::uint8_t> body);
    // A 663 with its record, decoded already where it was read.
    CMessageRev(std::int32_t length, std::span<const std::uint8_t> body, std::optional<RestoreState> restore)
        : m_type(MSG_RESTORE_TABLE), m_length(length), m_body(body.begin(), body.end()),
          m_restore(std::move(restore)) {}

    MessageType type() const { return m_type; }
    std::int32_t length() const { return m_length; }
    // Network order, as received (or as looped back offline).
    std::span<const std::uint8_t> body() const { return m_body; }
    // The decoded record of a 663; nothing for another type or a 663 whose record did not decode.
    const std::optional<RestoreState>& Restore() const { return m_restore; }

private:
    MessageType m_type;
    std::int32_t m_length;
    std::vector<std::uint8_t> m_body;
    std::optional<RestoreState> m_restore;
};

using MessageEnvelope = std::shared_ptr<const CMessageRev>;

// The envelope a WM_SERVER_MESSAGE carries, or nullptr for any other message. Valid while the window
// handles the message; a window that wants it longer keeps a copy of the MessageEnvelope.
const CMessageRev* ReceivedMessage(const platform::Message& message);
MessageEnvelope ReceivedEnvelope(const platform::Message& message);

// Posts the envelope to one window as WM_SERVER_MESSAGE (first parameter: the envelope's address).
void PostEnvelope(QObject* window, const MessageEnvelope& envelope);

} // namespace tavlero
