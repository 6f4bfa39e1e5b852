// Fuzz target: what the people at one table do, as a script of steps (connection_script.h) that the
// harness turns into correctly framed messages, logins, broken lines and passing time for a whole server
// core. Whatever the steps, the core must not crash, must not write to a connection it was told is gone,
// and no call into it may run inside another.
#include "fuzz/server/connection_script.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavlero::fuzz::RunScript(std::span<const std::uint8_t>(data, size));
    return 0;
}
