/*
 * Gives each connection record one list of byte offsets, which the macro lines at the end tie to
 * its struct. The width of a value comes from the member's type, so changing a member's type or an
 * offset changes the message on the wire.
 */
#include "protocol/connection_records.h"

#include "protocol/record_layout.h"

namespace tavlero {

namespace {
// Both parameters are generic, so the same list can take a const record or a mutable one. Here the
// members fill the body without a gap: 4 bytes, then six times 2, make 16.
constexpr auto kLogin = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.deskno);
    f(6, r.seatno);
    f(8, r.watchno);
    f(10, r.servicetype);
    f(12, r.gametype);
    f(14, r.subtype);
};
constexpr auto kPersonEntered = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.closeTable);
    f(6, r.place);
};
constexpr auto kPersonDisconnected = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.unread4);
    f(6, r.unread6);
};
constexpr auto kQuit = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.seat);
    f(6, r.reason);
};
constexpr auto kExitRequest = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.seat);
    f(6, r.one);
};
constexpr auto kQuitEarly = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.seat);
};
// unread4 covers only bytes 4 and 5; no member names 6 and 7, and userId starts at 8.
constexpr auto kConnectResult = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(2, r.result);
    f(4, r.unread4);
    f(8, r.userId);
};
// Three 4-byte numbers, 8 apart; the last ends at 28, the record's size.
constexpr auto kHandshake = [](auto& r, auto& f) {
    f(8, r.sequenceComm);
    f(16, r.sequenceClient);
    f(24, r.sequenceServer);
};
constexpr auto kLeave = [](auto& r, auto& f) {
    f(0, r.userId);
    f(4, r.seatno);
    f(6, r.watchno);
    f(8, r.unread8);
};
constexpr auto kExitAnswer = [](auto& r, auto& f) {
    f(0, r.answererId);
    f(4, r.answererSeat);
    f(8, r.requesterId);
    f(12, r.requesterSeat);
    f(14, r.refused);
};
constexpr auto kRefusal = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(4, r.userId);
    f(8, r.unread8);
};
} // namespace

TAVLERO_FIXED_RECORD(LoginRecord, kLogin)
TAVLERO_FIXED_RECORD(PersonEntered, kPersonEntered)
TAVLERO_FIXED_RECORD(PersonDisconnected, kPersonDisconnected)
TAVLERO_FIXED_RECORD(QuitRecord, kQuit)
TAVLERO_FIXED_RECORD(ExitRequest, kExitRequest)
TAVLERO_FIXED_RECORD(QuitEarlyRecord, kQuitEarly)
TAVLERO_FIXED_RECORD(ConnectResult, kConnectResult)
TAVLERO_FIXED_RECORD(HandshakeRecord, kHandshake)
TAVLERO_FIXED_RECORD(LeaveRecord, kLeave)
TAVLERO_FIXED_RECORD(ExitAnswer, kExitAnswer)
TAVLERO_FIXED_RECORD(RefusalRecord, kRefusal)

} // namespace tavlero
