/*
 * Finds people by id and remembers which id is the local user's. While that id is 0, GetMySelfId()
 * shows a message box and still returns 0, so setMySelf() comes first.
 */
#include "players/person_directory.h"

#include "platform/prompter.h"

namespace tavlero {

PersonDirectory::PersonDirectory(platform::Prompter& prompter, QString title)
    : m_prompter(prompter), m_title(std::move(title)) {}

void PersonDirectory::AddToolPerson(PERSON* person) {
    if (person != nullptr) {
        // A later person with the same id replaces the earlier pointer.
        m_persons[person->id] = person;
    }
}

void PersonDirectory::setMySelf(PERSON* person) {
    if (person == nullptr) {
        return;
    }
    AddToolPerson(person);
    m_myId = person->id;
}

PERSON* PersonDirectory::FindPerson(std::uint32_t id) const {
    const auto it = m_persons.find(id);
    return it == m_persons.end() ? nullptr : it->second;
}

std::uint32_t PersonDirectory::GetMySelfId() const {
    if (m_myId == 0) {
        m_prompter.messageBox(QString::fromUtf8("动作管理器没有调用setMySelf!"), m_title);
    }
    return m_myId;
}

} // namespace tavlero
