#pragma once
// The values client, server and bot must share to understand each other: the header digest's text, the
// trailer constant and the two initial sequence numbers. One INI file defines them for all three
// programs; without the file the built-in defaults apply.
//
//   [protocol]
//   digest_text=ABCD          four printable ASCII characters
//   trailer_constant=123456   decimal, 0 .. 4294967295
//   client_sequence=1000      decimal, signed 32-bit
//   comm_sequence=2000        decimal, signed 32-bit, different from client_sequence
//
// A key that is absent keeps its default; a key that is present must be well formed, or the whole file
// is refused. The file is found through the environment variable TAVLERO_PROTOCOL (a path), else as
// tavlero/protocol.ini in the user's config folder.

#include "protocol/result.h"

#include <QString>
#include <array>
#include <cstdint>

namespace tavlero {

inline constexpr const char* kProtocolSettingsEnv = "TAVLERO_PROTOCOL";
inline constexpr const char* kProtocolSettingsFile = "tavlero/protocol.ini";

struct ProtocolSettings {
    std::array<char, 4> digestText{};
    std::uint32_t trailerConstant = 0;
    std::int32_t clientSequence = 0; // initial m_nSequence_Client
    std::int32_t commSequence = 0;   // initial m_nSequence_Comm

    bool operator==(const ProtocolSettings&) const = default;

    // The built-in values, used where no settings file says otherwise.
    static ProtocolSettings Defaults();
};

// Either the settings or a message saying which file and key were refused and why. The message names
// keys and files, never the values (they are shared secrets).
struct ProtocolSettingsLoad {
    bool ok = false;
    ProtocolSettings settings;
    QString error;
    QString source; // the file read, or empty when the defaults were used
};

// The file the settings are read from: $TAVLERO_PROTOCOL when set and not empty, else the config
// folder's tavlero/protocol.ini.
QString ProtocolSettingsPath();

// Reads ProtocolSettingsPath(). A missing file in the config folder gives the defaults; a missing file
// named by TAVLERO_PROTOCOL is an error (the user asked for that file).
ProtocolSettingsLoad LoadProtocolSettings();

// Reads one given file; a missing or unreadable file is an error.
ProtocolSettingsLoad LoadProtocolSettingsFile(const QString& path);

// Parses the text of a settings file (for tests and for callers that hold the text already).
ProtocolSettingsLoad ParseProtocolSettings(const QByteArray& text, const QString& sourceName);

} // namespace tavlero
