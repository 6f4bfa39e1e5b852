#include "players/people_feed.h"

#include "players/player_manager.h"
#include "protocol/connection_records.h"
#include "protocol/game_records.h"
#include "protocol/record_lists.h"

namespace tavlero {

namespace {

void Enter(CPlayerManager& players, const PersonWireRecord& record, PeopleChange& change) {
    players.AddFromWire(record);
    change.entered.push_back(record.id);
}

} // namespace

PeopleChange EnterPeopleMessage(CPlayerManager& players, MessageType type,
                                std::span<const std::uint8_t> body) {
    PeopleChange change;
    change.type = type;
    switch (type) {
    case MSG_PERSON_LIST:
        if (const auto list = DecodePersonList(body)) {
            for (const PersonWireRecord& record : *list) {
                Enter(players, record, change);
            }
        }
        break;
    case MSG_PERSON_INFO:
        if (const auto record = DecodeOptional<PersonWireRecord>(body)) {
            Enter(players, *record, change);
        }
        break;
    case MSG_LEAVE:
        if (const auto leave = DecodeOptional<LeaveRecord>(body)) {
            change.left = leave->userId;
            change.localLeft = leave->userId == players.GetMyId();
        }
        break;
    case MSG_GAME_SCORE:
        if (const auto scores = DecodeOptional<ScoreBlock>(body)) {
            for (std::int16_t seat = 0; seat < 2; ++seat) {
                if (TablePerson* player = players.GetSeated(seat)) {
                    player->gamescore = scores->gamescore[std::size_t(seat)];
                    player->winnum = scores->winnum[std::size_t(seat)];
                    player->losenum = scores->losenum[std::size_t(seat)];
                    player->equalnum = scores->equalnum[std::size_t(seat)];
                    change.scoredSeats.push_back(seat);
                }
            }
        }
        break;
    default:
        break;
    }
    return change;
}

void LetPersonGo(CPlayerManager& players, const PeopleChange& change) {
    if (change.left && !change.localLeft) {
        players.RemoveWatcher(*change.left);
    }
}

} // namespace tavlero
