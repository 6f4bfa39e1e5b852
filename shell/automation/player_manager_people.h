#pragma once
// The player registry as the connection sees it: the local user and the names of a person by id.

#include "protocol/connection/table_people.h"

namespace tavlero {

class CPlayerManager;

class PlayerManagerPeople final : public TablePeople {
public:
    explicit PlayerManagerPeople(const CPlayerManager& players) : m_players(players) {}

    std::uint32_t LocalUserId() const override;
    std::optional<PersonFacts> GetMe() const override;
    std::optional<PersonFacts> FindById(std::uint32_t id) const override;

private:
    const CPlayerManager& m_players;
};

} // namespace tavlero
