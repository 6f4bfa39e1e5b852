/*
 * Maps the lobby's proxy style and password flag to a proxy call and its kind.
 */
#include "protocol/socket_control.h"

namespace tavlero {

ProxyCall ChooseProxyCall(int style, bool hasPassword) {
    switch (style) {
    case 0:
        return {false, 1};
    case 1:
        return {true, static_cast<std::int16_t>(hasPassword ? 3 : 2)};
    default:
        return {hasPassword, 4};
    }
}

} // namespace tavlero
