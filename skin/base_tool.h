#pragma once
// Support base of the magic-action and avatar-show skins: the lobby's installation folder and reading
// values from their skin files. The people at the table are in the person directory of the players
// (players/person_directory.h), which the managers get beside their skins.

#include "skin/skin_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlero {

namespace platform {
class Registry;
}

class CBaseTool {
public:
    CBaseTool() = default;
    CBaseTool(const CBaseTool&) = delete;
    CBaseTool& operator=(const CBaseTool&) = delete;
    virtual ~CBaseTool() = default;

    // The lobby's installation folder, value "AppPath" of "SoftWare/Vessmark" in the registry store;
    // false (and the text empty) when it is missing or does not fit a buffer of bufferSize bytes.
    static bool ReadAppPath(std::string& path, std::size_t bufferSize);
    // The same from that registry store (none: false).
    static bool ReadAppPath(const platform::Registry* registry, std::string& path, std::size_t bufferSize);
    // Creates every missing folder along the path.
    static bool MakeFolderPath(const std::string& path);

    // Values from a skin file (a full path). A missing key reads as zeros; these always succeed.
    static bool ReadProfileRect(const char* section, const char* key, SkinRect& rect,
                                const std::string& file);
    static bool ReadProfilePoint(const char* section, const char* key, SkinPoint& point,
                                 const std::string& file);
    static bool ReadProfileSize(const char* section, const char* key, SkinSize& size,
                                const std::string& file);
    static bool ReadProfileInt(const char* section, const char* key, std::int32_t& value,
                               const std::string& file);
};

} // namespace tavlero
