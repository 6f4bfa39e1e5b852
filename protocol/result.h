#pragma once
// The reasons a message or a body from the server is refused, and the protocol's Result.

#include "errors/result.h"

#include <cstddef>
#include <cstdint>

namespace tavlero {

enum class ProtocolError : std::uint8_t {
    kWrongSize,         // a body shorter or longer than its record
    kNotWholeRecords,   // a list body that is not a whole multiple of its entry size
    kNoRecords,         // a list that must hold at least one entry holds none
    kTooManyEntries,    // a list with more entries than its receiver takes
    kMissingTerminator, // a text field without its zero byte
    kTextTooLong,       // a text longer than its field allows
    kCountMismatch,     // a count field that disagrees with the bytes that follow
    kBadHeaderDigest,   // the header digest does not match type, length and sequence
    kLengthOutOfRange,  // a header length too small for its framing or above the message bound
    kBadTrailer,        // the trailer does not match the payload and the expected sequence numbers
    kSequenceMismatch,  // the header's sequence number is not the one expected
    kMessageTooLarge,   // a message to be sent would exceed the 16-bit byte count
    kStreamFailed,      // the stream was given up after an earlier error that lost the framing
    kNotClientBound,    // a type the server does not send to a table
};

// A short English description for logs and test output; never contains data from the input.
const char* DescribeProtocolError(ProtocolError error);

// The house's Result with the protocol's reasons.
template <class T> using Result = errors::Result<T, ProtocolError>;

// Writes one line about a refused body to the protocol log (protocol_log.h).
void LogRefusedBody(std::uint16_t type, std::size_t size, ProtocolError error);
// The same for the refused end of a list whose first `kept` entries were taken.
void LogRefusedEntries(std::uint16_t type, std::size_t kept, std::size_t refusedBytes, ProtocolError error);

} // namespace tavlero
