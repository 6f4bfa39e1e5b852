#pragma once
// Support base of the magic-action and avatar-show skins: the people at the table by id, the local
// player, the lobby's installation folder, and reading values from their skin files.

#include "skin/skin_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tavlero {

struct PERSON;

class CBaseTool {
public:
    CBaseTool() = default;
    CBaseTool(const CBaseTool&) = delete;
    CBaseTool& operator=(const CBaseTool&) = delete;
    virtual ~CBaseTool() = default;

    // The lobby's installation folder, value "AppPath" of "SoftWare/Vessmark" in the registry store;
    // false (and the text empty) when it is missing or does not fit a buffer of bufferSize bytes.
    static bool ReadAppPath(std::string& path, std::size_t bufferSize);
    // Creates every missing folder along the path.
    static bool MakeFolderPath(const std::string& path);

    // The records belong to the player registry; the directory only points at them.
    void AddToolPerson(PERSON* person);
    // The people go, the local user stays as an id until setMySelf names him again.
    void ClearPersons() { m_persons.clear(); }
    void setMySelf(PERSON* person);
    PERSON* FindPerson(std::uint32_t id) const;
    const std::map<std::uint32_t, PERSON*>& Persons() const { return m_persons; }
    PERSON* GetMySelf() const { return FindPerson(m_myId); }
    // Says "动作管理器没有调用setMySelf!" first when setMySelf has not been called.
    std::uint32_t GetMySelfId() const;

    // Values from a skin file (a full path). A missing key reads as zeros; these always succeed.
    static bool ReadProfileRect(const char* section, const char* key, SkinRect& rect,
                                const std::string& file);
    static bool ReadProfilePoint(const char* section, const char* key, SkinPoint& point,
                                 const std::string& file);
    static bool ReadProfileSize(const char* section, const char* key, SkinSize& size,
                                const std::string& file);
    static bool ReadProfileInt(const char* section, const char* key, std::int32_t& value,
                               const std::string& file);

private:
    std::map<std::uint32_t, PERSON*> m_persons;
    std::uint32_t m_myId = 0;
};

// The instance the magic-action and avatar managers share; the main table view fills it.
CBaseTool& GetBaseTool();

} // namespace tavlero
