#pragma once
// Reading a key from a classic sectioned profile file the way the system's private-profile functions
// do: sections and keys compared without regard to case, blanks around keys and values dropped, the
// first matching key of the first matching section, the value cut to fit a buffer of the given size.
// The magic-action and avatar skins are read this way.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlero {

// The value, or `fallback` when the file, the section or the key is missing; at most
// bufferSize - 1 bytes, never cutting a double-byte character.
std::string ReadPrivateProfileString(std::string_view section, std::string_view key,
                                     std::string_view fallback, std::size_t bufferSize,
                                     const std::string& path);

} // namespace tavlero
