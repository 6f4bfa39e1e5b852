#include "players/people_feed.h"

#include "players/player_manager.h"

namespace tavlero {

namespace {

void Enter(CPlayerManager& players, const PersonWireRecord& record, PeopleChange& change) {
    players.AddFromWire(record);
    change.entered.push_back(record.id);
}

} // namespace

PeopleChange EnterPeopleMessage(CPlayerManager& players, const ServerRecord& record) {
    PeopleChange change;
    change.type = TypeOf(record);
    if (const auto* list = std::get_if<Incoming<MSG_PERSON_LIST>>(&record)) {
        for (const PersonWireRecord& person : list->record) {
            Enter(players, person, change);
        }
    } else if (const auto* person = std::get_if<Incoming<MSG_PERSON_INFO>>(&record)) {
        Enter(players, person->record, change);
    } else if (const auto* leave = std::get_if<Incoming<MSG_LEAVE>>(&record)) {
        change.left = leave->record.userId;
        change.localLeft = leave->record.userId == players.GetMyId();
    } else if (const auto* scores = std::get_if<Incoming<MSG_GAME_SCORE>>(&record)) {
        for (std::int16_t seat = 0; seat < 2; ++seat) {
            if (TablePerson* player = players.GetSeated(seat)) {
                const auto at = std::size_t(seat);
                player->gamescore = scores->record.gamescore[at];
                player->winnum = scores->record.winnum[at];
                player->losenum = scores->record.losenum[at];
                player->equalnum = scores->record.equalnum[at];
                change.scoredSeats.push_back(seat);
            }
        }
    }
    return change;
}

void LetPersonGo(CPlayerManager& players, const PeopleChange& change) {
    if (change.left && !change.localLeft) {
        players.RemoveWatcher(*change.left);
    }
}

} // namespace tavlero
