/*
 * Judges a body size against one catalogue row, after the bound of 32735 bytes that holds for
 * every rule.
 */
#include "protocol/message_catalogue.h"

#include "protocol/message_header.h"

namespace tavlero {

bool BodySizeFits(const MessageInfo& info, std::size_t size) {
    if (size > kMaxServerBody) {
        return false;
    }
    switch (info.size) {
    case SizeRule::kEmpty:
        return size == 0;
    case SizeRule::kFixed:
        return size == info.bytes;
    case SizeRule::kEntries: {
        if (size % info.bytes != 0) {
            return false;
        }
        // With `bytes` 20, a 60-byte body holds 3 entries; an empty body holds 0 and passes only
        // if minEntries is 0.
        const std::size_t count = size / info.bytes;
        return count >= info.minEntries && (info.maxEntries == 0 || count <= info.maxEntries);
    }
    case SizeRule::kVariable:
        return size >= info.bytes;
    case SizeRule::kUnread:
        return true;
    }
    return false;
}

} // namespace tavlero
