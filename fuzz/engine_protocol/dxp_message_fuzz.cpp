// A DXP peer's byte stream: cut into messages at any chunking, each decoded, and every message that
// decodes must encode back to the very characters it came from (the fields have one spelling each,
// but for blanks after a name, which the decoder drops).

#include "engine/dxp_message.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tavlero::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DxpFramer framer;
    // The first byte picks the chunk size, so split messages are tried too.
    const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 16;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        framer.Feed(bytes.substr(at, chunk));
        while (auto next = framer.Next()) {
            if (!*next) {
                continue;
            }
            const auto message = DecodeDxp(**next);
            if (!message) {
                continue;
            }
            const std::string again = EncodeDxp(*message);
            const auto back = DecodeDxp(again);
            if (!back || !(*back == *message)) {
                std::abort();
            }
        }
    }
    return 0;
}
