// The PDN reader on arbitrary text: it refuses or gives a game whose moves the writer can name,
// and the written game reads back to the same moves.

#include "records/pdn_reader.h"
#include "records/pdn_writer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto game = ReadPdn(text);
    if (!game) {
        return 0;
    }
    const auto written = WritePdn(*game);
    if (!written) {
        std::abort();
    }
    const auto again = ReadPdn(*written);
    if (!again || again->moves != game->moves || !(again->start == game->start)) {
        std::abort();
    }
    return 0;
}
