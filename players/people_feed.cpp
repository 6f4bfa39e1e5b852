/*
 * Enters the server's messages about people into the shared player registry and announces them by
 * signal. An event reaches onMessage() through deliverMessage(), and Take() routes its record to
 * the On() overload for its type. The registry is held by reference and must outlive this object.
 */
#include "players/people_feed.h"

#include "protocol/connection/message_rev.h"

namespace tavlero {

bool PeopleFeed::event(QEvent* e) {
    // Events that deliverMessage() does not take must still reach QObject, which handles deferred
    // deletion among others.
    return platform::deliverMessage(e, *this) || QObject::event(e);
}

void PeopleFeed::onMessage(const platform::Message& message) {
    if (const CMessageRev* received = ReceivedMessage(message)) {
        Take(received->Record());
    }
}

void PeopleFeed::Take(const ServerRecord& record) {
    Route(record, [this](const auto& incoming) { On(incoming); });
}

void PeopleFeed::On(const Incoming<MSG_PERSON_LIST>& incoming) {
    for (const PersonWireRecord& person : incoming.record) {
        m_players.AddFromWire(person);
    }
    emit listTaken(incoming.record);
}

void PeopleFeed::On(const Incoming<MSG_PERSON_INFO>& incoming) {
    m_players.AddFromWire(incoming.record);
    // Observers get the registry's own entry, not the wire record; without an entry no signal goes
    // out.
    if (const TablePerson* person = m_players.FindById(incoming.record.id)) {
        emit personArrived(*person);
    }
}

void PeopleFeed::On(const Incoming<MSG_LEAVE>& incoming) {
    const std::uint32_t id = incoming.record.userId;
    const bool local = id == m_players.GetMyId();
    emit personLeaving(id, local);
    if (!local) {
        m_players.RemoveWatcher(id);
    }
}

void PeopleFeed::On(const Incoming<MSG_GAME_SCORE>& incoming) {
    std::vector<std::int16_t> seats;
    for (std::int16_t seat = 0; seat < 2; ++seat) {
        if (TablePerson* player = m_players.GetSeated(seat)) {
            const auto at = std::size_t(seat);
            player->gamescore = incoming.record.gamescore[at];
            player->winnum = incoming.record.winnum[at];
            player->losenum = incoming.record.losenum[at];
            player->equalnum = incoming.record.equalnum[at];
            seats.push_back(seat);
        }
    }
    // With only seat 1 taken the list is {1}; with both seats empty the signal still goes out,
    // with an empty list.
    emit scoresTaken(seats);
}

} // namespace tavlero
