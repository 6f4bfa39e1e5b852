// A line from a Hub GUI: the line, and the position, move and level it may carry, read and refused
// without a crash; a line that reads formats to one that reads back the same.

#include "engine/hub_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tavlero;
using namespace tavlero::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto line = ParseHubLine(text);
    if (!line) {
        return 0;
    }
    (void)ParseHubLevel(*line);
    for (const auto& [key, value] : line->arguments) {
        for (const Dimension* dimension : {&Dimension10x10(), &Dimension8x8()}) {
            if (const auto position = ParseHubPosition(value, *dimension)) {
                if (FormatHubPosition(*position, *dimension) != value) {
                    std::abort();
                }
            }
            (void)ParseHubMove(value, *dimension);
        }
    }
    // Quotes inside values and blanks in keys have no spelling; the rest must come back.
    bool plain = true;
    for (const auto& [key, value] : line->arguments) {
        plain = plain && value.find('"') == std::string_view::npos;
    }
    const auto back = ParseHubLine(FormatHubLine(*line));
    if (!back || (plain && (back->command != line->command || back->arguments != line->arguments))) {
        std::abort();
    }
    return 0;
}
