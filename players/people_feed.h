#pragma once
// The people at the table as the server tells of them, entered into the player registry and told on as
// typed signals. The connection posts the people's messages here directly (protocol/connection/
// record_owners.h), never through the game; whoever mirrors or reads the people (the table model for
// the seats and the clocks, the chat for its notices, the people list for its rows) observes the signals:
//   3106  the persons at the table      each is entered (AddFromWire), then listTaken
//   3107  one person arrives            he is entered, then personArrived
//   3027  a person leaves               personLeaving while he is still in the registry; then a watcher
//                                       is removed (RemoveWatcher): the local user and seated players stay
//   656   the final scores              each seated player's score and game counts, then scoresTaken
// The signals are emitted synchronously, to the observers in the order they connected.

#include "platform/messages.h"
#include "players/player_manager.h"
#include "protocol/server_records.h"

#include <QObject>
#include <cstdint>
#include <vector>

namespace tavlero {

class PeopleFeed final : public QObject, public platform::MessageReceiver {
    Q_OBJECT

public:
    explicit PeopleFeed(CPlayerManager& players) : m_players(players) {}

    CPlayerManager& Players() { return m_players; }
    const CPlayerManager& Players() const { return m_players; }

    // A people record (any other record changes nothing).
    void Take(const ServerRecord& record);

    void onMessage(const platform::Message& message) override;

signals:
    // The persons of a 3106, in the message's order, all entered.
    void listTaken(const std::vector<PersonWireRecord>& persons);
    // The registry's entry of the person who arrived.
    void personArrived(const TablePerson& person);
    // `local` when it is the local user.
    void personLeaving(std::uint32_t id, bool local);
    // The seats whose players took the new values.
    void scoresTaken(const std::vector<std::int16_t>& seats);

protected:
    bool event(QEvent* e) override;

private:
    void On(const Incoming<MSG_PERSON_LIST>& incoming);
    void On(const Incoming<MSG_PERSON_INFO>& incoming);
    void On(const Incoming<MSG_LEAVE>& incoming);
    void On(const Incoming<MSG_GAME_SCORE>& incoming);
    template <MessageType Type> void On(const Incoming<Type>&) {}

    CPlayerManager& m_players;
};

} // namespace tavlero
