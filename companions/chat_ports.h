#pragma once
// What the chat needs from the table around it: the people (who the local user is, the record of a
// person by id), the way out to the server, and the prompter for its one message box. The program answers
// these from its table; tests answer them with fakes.

#include <QString>
#include <cstdint>
#include <span>

namespace tavlero {

namespace platform {
class Prompter;
}

struct PERSON;

class ChatPeople {
public:
    // nullptr while the local user is not at the table.
    virtual const PERSON* LocalPerson() const = 0;
    // nullptr for a person the registry does not know.
    virtual const PERSON* FindPerson(std::uint32_t id) const = 0;

protected:
    ~ChatPeople() = default;
};

class ChatOutgoing {
public:
    // False in offline review and while the connection is down.
    virtual bool CanChat() const = 0;
    // A whole chat body in network order, sent as 3021.
    virtual void SendChat(std::span<const std::uint8_t> body) = 0;

protected:
    ~ChatOutgoing() = default;
};

} // namespace tavlero
