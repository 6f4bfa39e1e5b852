#pragma once
// The shared values the protocol fuzz targets and their seed generator frame messages with. Fixed here
// so the committed seeds stay valid whatever a machine's protocol settings say.

#include "protocol/protocol_settings.h"

namespace tavlero::fuzz {

inline ProtocolSettings FuzzSettings() {
    ProtocolSettings s;
    s.digestText = {'f', 'u', 'z', 'z'};
    s.trailerConstant = 0x0BADF00Du;
    s.clientSequence = 100;
    s.commSequence = 200;
    return s;
}

// The handshake values a fuzz input may switch to (see the frame targets' input format).
inline constexpr std::int32_t kFuzzHandshakeClient = 5000;
inline constexpr std::int32_t kFuzzHandshakeComm = 6000;

} // namespace tavlero::fuzz
