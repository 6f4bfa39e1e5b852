/*
 * Builds a game record from a resume request by copying the header values and the move list;
 * fields not set here keep GameRecord's defaults.
 */
#include "model/pending_resume.h"

namespace tavlero {

GameRecord RecordFromResumeRequest(const ResumeRequest& request) {
    const ResumeHeader& h = request.header;
    GameRecord r;
    // Seats and sides are taken as sent, not renumbered for the local player.
    r.saverSeat = h.requesterSeat;
    r.tickStamp = static_cast<std::uint32_t>(h.timeStamp);
    r.seatCount = h.entryCount;
    r.userIds = h.userId;
    r.sides = h.side;
    r.bottomSide = h.BottomSide;
    r.firstMoveSide = h.firstMoveSide;
    r.turnSide = h.sideToMove;
    r.totalTime = h.TotalTime;
    r.moveTime = h.MoveTime;
    r.moveAllowance = h.MoveAllowance;
    r.takeBackCounts = h.takeBackCount;
    r.moves = request.moves;
    return r;
}

} // namespace tavlero
