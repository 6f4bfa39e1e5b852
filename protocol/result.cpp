/*
 * Turns a refusal reason into fixed English text. The strings are literals, so the returned
 * pointer stays valid for the whole run and must not be freed.
 */
#include "protocol/result.h"

namespace tavlero {

const char* DescribeProtocolError(ProtocolError error) {
    // There is no default label, which lets a compiler warn when a new enumerator has no text
    // here.
    switch (error) {
    case ProtocolError::kWrongSize:
        return "body size does not match its record";
    case ProtocolError::kNotWholeRecords:
        return "body is not a whole number of records";
    case ProtocolError::kNoRecords:
        return "list holds no record";
    case ProtocolError::kTooManyEntries:
        return "list holds more entries than allowed";
    case ProtocolError::kMissingTerminator:
        return "text field without its zero byte";
    case ProtocolError::kTextTooLong:
        return "text longer than its field";
    case ProtocolError::kCountMismatch:
        return "count field disagrees with the data that follows";
    case ProtocolError::kBadHeaderDigest:
        return "header digest mismatch";
    case ProtocolError::kLengthOutOfRange:
        return "header length out of range";
    case ProtocolError::kBadTrailer:
        return "integrity trailer mismatch";
    case ProtocolError::kSequenceMismatch:
        return "unexpected sequence number";
    case ProtocolError::kMessageTooLarge:
        return "message larger than 32767 bytes";
    case ProtocolError::kStreamFailed:
        return "stream given up after an earlier framing error";
    case ProtocolError::kNotClientBound:
        return "not a message the server sends to a table";
    }
    // Reached when the value matches no case above, for example a number cast to the enum; the
    // caller still gets a printable string rather than a null pointer.
    return "unknown protocol error";
}

} // namespace tavlero
