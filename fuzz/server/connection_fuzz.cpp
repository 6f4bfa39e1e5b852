// Fuzz target: the bytes one client sends to the server, cut into pieces of a size the first byte
// chooses, since a stream may arrive in any split.
#include "fuzz/server/connection_harness.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 97;
    std::span<const std::uint8_t> stream(data + 1, size - 1);
    tavlero::fuzz::ConnectionHarness harness;
    while (!stream.empty()) {
        const std::size_t n = std::min(piece, stream.size());
        harness.Feed(stream.first(n));
        stream = stream.subspan(n);
    }
    harness.Finish();
    return 0;
}
