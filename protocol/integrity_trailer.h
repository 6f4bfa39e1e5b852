#pragma once
// The 17 bytes behind every payload a client sends: MD5 over the payload, m_nSequence_Client, the shared
// constant and m_nSequence_Comm (each 32-bit big-endian), then one zero byte.

#include "protocol/message_header.h"
#include "protocol/protocol_settings.h"

#include <array>
#include <cstdint>
#include <span>

namespace tavlero {

class ProtocolState;

using IntegrityTrailer = std::array<std::uint8_t, kTrailerSize>;

IntegrityTrailer ComputeTrailer(std::span<const std::uint8_t> payload, std::int32_t sequenceClient,
                                std::int32_t sequenceComm, const ProtocolSettings& settings);
// With the state's current m_nSequence_Client and m_nSequence_Comm.
IntegrityTrailer ComputeTrailer(std::span<const std::uint8_t> payload, const ProtocolState& state);

// True when `trailer` is 17 bytes and equals the trailer the given values produce.
bool CheckTrailer(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> trailer,
                  std::int32_t sequenceClient, std::int32_t sequenceComm, const ProtocolSettings& settings);

} // namespace tavlero
