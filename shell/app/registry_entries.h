#pragma once
// The entries the program writes into the registry store at every start: its version and path under
// the maker's key, and the class keys that tie ".dra" to it. On this platform the file manager reads the
// association from the desktop files (desktop_registration.h); these entries are kept for the lobby and
// the tools that read the store.
//
// Keys of the classes root carry the prefix "Classes/"; a key's unnamed value is its "Default" value.

#include "platform/registry.h"

#include <QString>

namespace tavlero {

namespace registry_key {
inline constexpr const char* kMajorVersion = "SoftWare/Vessmark/ZUVuzuviraDaru.StartGame/MajorVersion";
inline constexpr const char* kMinorVersion = "SoftWare/Vessmark/ZUVuzuviraDaru.StartGame/MinorVersion";
inline constexpr const char* kGamePath = "SoftWare/Vessmark/ZUVuzuviraDaru.StartGame/GamePath";
inline constexpr const char* kDefaultIcon = "Classes/ZUVuzuviraDaru.StartGame.1/DefaultIcon/Default";
inline constexpr const char* kOpenCommand = "Classes/ZUVuzuviraDaru.StartGame.1/Shell/Open/Command/Default";
inline constexpr const char* kDraClass = "Classes/.dra/Default";
// The lobby's own value, kLobbyAppPath, is in platform/registry.h.
} // namespace registry_key

inline constexpr const char* kRecordClass = "ZUVuzuviraDaru.StartGame.1";

// Writes the maker's key as one group, then the three class keys in order; a key the store cannot take
// skips the ones after it. Failures are silent: the program runs on without them.
void WriteRegistryEntries(platform::Registry& registry, const QString& executablePath);

} // namespace tavlero
