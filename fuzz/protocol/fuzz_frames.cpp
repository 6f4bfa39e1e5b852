// The server's frame reader over arbitrary client bytes.
// Input: byte 0 chooses the chunk size (1..64) the stream is fed in, byte 1 bit 0 tells the reader of a
// handshake before the stream starts; the rest is the stream.
// Checks, besides the sanitizers: chunked and whole feeding give the same results, the reader never
// holds more than one message, and every accepted payload is its header's length less the trailer.

#include "fuzz_settings.h"
#include "protocol/frame_reader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tavlero;

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct Outcome {
    bool ok;
    ProtocolError error;
    ClientMessage message;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> Collect(const std::vector<Result<ClientMessage>>& results) {
    std::vector<Outcome> out;
    for (const auto& r : results) {
        if (r) {
            Require(r->payload.size() + kTrailerSize == r->header.length);
            out.push_back({true, ProtocolError::kWrongSize, *r});
        } else {
            out.push_back({false, r.error(), {}});
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t chunk = 1 + data[0] % 64;
    const bool handshake = (data[1] & 1) != 0;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);

    FrameReader whole(fuzz::FuzzSettings());
    FrameReader pieces(fuzz::FuzzSettings());
    if (handshake) {
        whole.ExpectHandshake(fuzz::kFuzzHandshakeClient, fuzz::kFuzzHandshakeComm);
        pieces.ExpectHandshake(fuzz::kFuzzHandshakeClient, fuzz::kFuzzHandshakeComm);
    }
    auto expected = Collect(whole.Feed(stream));
    std::vector<Outcome> got;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        auto part = Collect(pieces.Feed(stream.subspan(at, std::min(chunk, stream.size() - at))));
        Require(pieces.Pending() <= kMaxMessageSize);
        got.insert(got.end(), part.begin(), part.end());
    }
    // After a fatal error each further piece adds one kStreamFailed; the whole feed stops at the first.
    while (!got.empty() && !got.back().ok && got.back().error == ProtocolError::kStreamFailed &&
           got.size() > expected.size()) {
        got.pop_back();
    }
    Require(got == expected);
    Require(whole.Failed() == pieces.Failed());
    return 0;
}
