// The action player's argument on arbitrary text: refused, or read into a command that is written
// back to an argument reading the same.

#include "actions/player_command.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const QString argument = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto command = ParsePlayerArgument(argument);
    if (!command) {
        return 0;
    }
    const auto written = PlayerArgument(*command);
    if (!written || ParsePlayerArgument(*written) != command) {
        std::abort();
    }
    return 0;
}
