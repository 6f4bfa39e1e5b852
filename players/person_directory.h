#pragma once
// The people at the table by id and the local player, as the magic-action and avatar managers see them.
// The records belong to the player registry; the directory only points at them. The main table view
// fills it and hands it to the managers.

#include "protocol/person.h"

#include <QString>
#include <cstdint>
#include <map>

namespace tavlero {

namespace platform {
class Prompter;
}

class PersonDirectory {
public:
    // The prompter and the title of the table's message boxes, for the one complaint below.
    PersonDirectory(platform::Prompter& prompter, QString title);
    PersonDirectory(const PersonDirectory&) = delete;
    PersonDirectory& operator=(const PersonDirectory&) = delete;

    void AddToolPerson(PERSON* person);
    void setMySelf(PERSON* person);
    PERSON* FindPerson(std::uint32_t id) const;
    const std::map<std::uint32_t, PERSON*>& Persons() const { return m_persons; }
    // The people go (their records may be gone); the local user stays an id until setMySelf names him.
    void ClearPersons() { m_persons.clear(); }
    PERSON* GetMySelf() const { return FindPerson(m_myId); }
    // Says "动作管理器没有调用setMySelf!" first when setMySelf has not been called.
    std::uint32_t GetMySelfId() const;

private:
    platform::Prompter& m_prompter;
    QString m_title;
    std::map<std::uint32_t, PERSON*> m_persons;
    std::uint32_t m_myId = 0;
};

} // namespace tavlero
