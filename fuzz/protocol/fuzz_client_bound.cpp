// The client-bound reader (what the bot reads from a server) over arbitrary bytes.
// Input: byte 0 chooses the chunk size (1..64); the rest is the stream.
// Checks, besides the sanitizers: chunked and whole feeding give the same messages, and no message body
// exceeds the message bound.

#include "fuzz_settings.h"
#include "protocol/client_bound_reader.h"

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
    ServerMessage message;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> Collect(const std::vector<Result<ServerMessage>>& results) {
    std::vector<Outcome> out;
    for (const auto& r : results) {
        if (r) {
            Require(r->body.size() <= kMaxServerBody);
            out.push_back({true, ProtocolError::kWrongSize, *r});
        } else {
            out.push_back({false, r.error(), {}});
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t chunk = 1 + data[0] % 64;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    ClientBoundReader whole(fuzz::FuzzSettings());
    ClientBoundReader pieces(fuzz::FuzzSettings());
    const auto expected = Collect(whole.Feed(stream));
    std::vector<Outcome> got;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        auto part = Collect(pieces.Feed(stream.subspan(at, std::min(chunk, stream.size() - at))));
        Require(pieces.Pending() <= kMaxMessageSize);
        got.insert(got.end(), part.begin(), part.end());
    }
    while (!got.empty() && !got.back().ok && got.back().error == ProtocolError::kStreamFailed &&
           got.size() > expected.size()) {
        got.pop_back();
    }
    Require(got == expected);
    return 0;
}
