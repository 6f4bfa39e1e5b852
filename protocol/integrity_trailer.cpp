/*
 * Builds and checks the trailer that binds a payload to the two sequence numbers. Both
 * ComputeTrailer forms end in the same calculation, and CheckTrailer repeats it with the expected
 * numbers and compares, so sender and receiver must use equal settings and numbers.
 */
#include "protocol/integrity_trailer.h"

#include "protocol/md5_checksum.h"
#include "protocol/protocol_state.h"
#include "protocol/wire_io.h"

#include <algorithm>

namespace tavlero {

IntegrityTrailer ComputeTrailer(std::span<const std::uint8_t> payload, std::int32_t sequenceClient,
                                std::int32_t sequenceComm, const ProtocolSettings& settings) {
    // The layout is part of the digest: swapping two numbers or changing their byte order gives
    // another trailer.
    std::array<std::uint8_t, 12> numbers{};
    WireWriter out(numbers);
    out.PutI32(0, sequenceClient);
    out.PutU32(4, settings.trailerConstant);
    out.PutI32(8, sequenceComm);

    CMD5Checksum md5;
    md5.Add(payload);
    md5.Add(numbers);
    const Md5Digest digest = md5.Finish();

    // The digest fills 16 of the 17 bytes.
    IntegrityTrailer trailer{};
    std::copy(digest.begin(), digest.end(), trailer.begin());
    return trailer; // the last byte stays 0
}

IntegrityTrailer ComputeTrailer(std::span<const std::uint8_t> payload, const ProtocolState& state) {
    return ComputeTrailer(payload, state.m_nSequence_Client, state.m_nSequence_Comm, state.Settings());
}

bool CheckTrailer(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> trailer,
                  std::int32_t sequenceClient, std::int32_t sequenceComm, const ProtocolSettings& settings) {
    // The comparison below takes its length from the expected trailer, so a shorter one would be
    // read past its end.
    if (trailer.size() != kTrailerSize) {
        return false;
    }
    const IntegrityTrailer expected = ComputeTrailer(payload, sequenceClient, sequenceComm, settings);
    return std::equal(expected.begin(), expected.end(), trailer.begin());
}

} // namespace tavlero
