// Fuzz target: the bytes one client sends to the server, cut into pieces of a size the first byte
// chooses, since a stream may arrive in any split. The second and third bytes choose the send inside
// which the client's and the opponent's links end (0: never), as a socket may end while it is written
// to; whatever the links do, no call into the core may run inside another.
#include "fuzz/server/connection_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 97;
    std::span<const std::uint8_t> stream(data + 3, size - 3);
    tavlero::fuzz::ConnectionHarness harness(data[1], data[2]);
    while (!stream.empty()) {
        const std::size_t n = std::min(piece, stream.size());
        harness.Feed(stream.first(n));
        stream = stream.subspan(n);
    }
    harness.Finish();
    if (harness.NestedCalls() != 0) {
        std::abort();
    }
    return 0;
}
