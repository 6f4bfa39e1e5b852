#pragma once
// What the connection needs to know about the people at the table: who the local user is, and the
// names of a person by id. The player registry answers these in the program (it lives in a layer above
// this one, so it is reached through this interface); tests answer them with a few fixed persons.

#include <cstdint>
#include <optional>
#include <string>

namespace tavlero {

struct PersonFacts {
    std::uint32_t id = 0;
    std::string username; // GBK bytes
    std::string nickname; // GBK bytes
    std::int16_t seatno = -1;
    std::int16_t watchno = -1;
};

class TablePeople {
public:
    virtual ~TablePeople() = default;
    // The local user's id as the lobby gave it; 0 until given.
    virtual std::uint32_t LocalUserId() const = 0;
    // The local user's entry in the registry, or nothing when he is not in it.
    virtual std::optional<PersonFacts> GetMe() const = 0;
    virtual std::optional<PersonFacts> FindById(std::uint32_t id) const = 0;

    // The local user's seat (a watcher's: the seat he watches), -1 when he is not in the registry.
    std::int16_t GetMySeat() const {
        const auto me = GetMe();
        return me ? me->seatno : std::int16_t{-1};
    }
};

} // namespace tavlero
