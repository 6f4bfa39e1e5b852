// The protocol settings parser over arbitrary file contents.
// Checks, besides the sanitizers: a refusal always says why, and an accepted file keeps the two
// initial sequence numbers apart.

#include "protocol/protocol_settings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto load = tavlero::ParseProtocolSettings(text, QStringLiteral("fuzz.ini"));
    if (load.ok ? load.settings.clientSequence == load.settings.commSequence : load.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
