/*
 * Looks up a message code's printable name in the catalogue's rows.
 */
#include "protocol/message_types.h"

#include "protocol/message_catalogue.h"

namespace tavlero {

const char* MessageTypeName(MessageType type) {
    const MessageInfo* info = FindMessage(type);
    return info != nullptr ? info->name : nullptr;
}

} // namespace tavlero
