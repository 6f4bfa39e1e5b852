/*
 * Answers the connection's questions about people by asking the player registry anew on each call,
 * so nothing is cached here; a person the registry does not find becomes an empty optional instead
 * of a null pointer.
 */
#include "shell/automation/player_manager_people.h"

#include "players/player_manager.h"

namespace tavlero {

namespace {
std::optional<PersonFacts> Facts(const TablePerson* person) {
    if (person == nullptr) {
        return std::nullopt;
    }
    return PersonFacts{person->id, person->username, person->nickname, person->seatno, person->watchno};
}
} // namespace

std::uint32_t PlayerManagerPeople::LocalUserId() const {
    return m_players.GetMyId();
}

std::optional<PersonFacts> PlayerManagerPeople::GetMe() const {
    return Facts(m_players.GetMe());
}

std::optional<PersonFacts> PlayerManagerPeople::FindById(std::uint32_t id) const {
    return Facts(m_players.FindById(id));
}

} // namespace tavlero
