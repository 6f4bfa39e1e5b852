/*
 * Maps the small game records to their bytes. Each field list below hands a record's fields, with
 * their byte offsets, to a callable f, so the list itself does not say whether bytes are written
 * or read. The macro lines at the end tie each record type to its list. The offsets run without
 * gaps, so the last offset plus two must equal the record's kSize.
 */
#include "protocol/game_messages.h"

#include "protocol/record_layout.h"

namespace tavlero {

namespace {
// Values nobody reads are listed too, so their bytes keep their place in the record and are not
// lost between the two directions.
constexpr auto kTableReset = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(2, r.unread2);
    f(4, r.unread4);
};
constexpr auto kResetAck = [](auto& r, auto& f) {
    f(0, r.seat);
    f(2, r.ready);
};
constexpr auto kSwapRequest = [](auto& r, auto& f) {
    f(0, r.requester);
    f(2, r.nextSeat);
};
constexpr auto kSwapReply = [](auto& r, auto& f) {
    f(0, r.answerer);
    f(2, r.agree);
    f(4, r.firstSeat);
};
constexpr auto kResumeReply = [](auto& r, auto& f) {
    f(0, r.answerer);
    f(2, r.agree);
};
constexpr auto kStartRequest = [](auto& r, auto& f) {
    f(0, r.seat);
    f(2, r.ready);
};
constexpr auto kGameBegin = [](auto& r, auto& f) {
    f(0, r.firstSeat);
    f(2, r.unread2);
};
constexpr auto kTakeBackRequest = [](auto& r, auto& f) {
    f(0, r.requester);
    f(2, r.count);
    f(4, r.third);
};
// The first three offsets are those of TakeBackRequest, so the echoed values sit where the request
// had them and the answer follows at 6.
constexpr auto kTakeBackReply = [](auto& r, auto& f) {
    f(0, r.requester);
    f(2, r.count);
    f(4, r.third);
    f(6, r.agree);
};
constexpr auto kDrawOffer = [](auto& r, auto& f) {
    f(0, r.offerer);
    f(2, r.moveNumber);
    f(4, r.unread4);
};
constexpr auto kDrawReply = [](auto& r, auto& f) {
    f(0, r.answerer);
    f(2, r.moveNumber);
    f(4, r.agree);
};
constexpr auto kAdjournRequest = [](auto& r, auto& f) {
    f(0, r.requester);
    f(2, r.moveNumber);
    f(4, r.leave);
};
constexpr auto kAdjournReply = [](auto& r, auto& f) {
    f(0, r.answerer);
    f(2, r.moveNumber);
    f(4, r.agree);
    f(6, r.zero);
};
// The values are signed: a kind of -1 travels as the bytes FF FF.
constexpr auto kResultRecord = [](auto& r, auto& f) {
    f(0, r.sender);
    f(2, r.kind);
    f(4, r.seat);
    f(6, r.reason);
};
constexpr auto kPlaytimeNotice = [](auto& r, auto& f) {
    f(0, r.seat);
    f(2, r.level);
};
} // namespace

// A new record needs its field list above and its own line here.
TAVLERO_FIXED_RECORD(TableReset, kTableReset)
TAVLERO_FIXED_RECORD(ResetAck, kResetAck)
TAVLERO_FIXED_RECORD(SwapRequest, kSwapRequest)
TAVLERO_FIXED_RECORD(SwapReply, kSwapReply)
TAVLERO_FIXED_RECORD(ResumeReply, kResumeReply)
TAVLERO_FIXED_RECORD(StartRequest, kStartRequest)
TAVLERO_FIXED_RECORD(GameBegin, kGameBegin)
TAVLERO_FIXED_RECORD(TakeBackRequest, kTakeBackRequest)
TAVLERO_FIXED_RECORD(TakeBackReply, kTakeBackReply)
TAVLERO_FIXED_RECORD(DrawOffer, kDrawOffer)
TAVLERO_FIXED_RECORD(DrawReply, kDrawReply)
TAVLERO_FIXED_RECORD(AdjournRequest, kAdjournRequest)
TAVLERO_FIXED_RECORD(AdjournReply, kAdjournReply)
TAVLERO_FIXED_RECORD(ResultRecord, kResultRecord)
TAVLERO_FIXED_RECORD(PlaytimeNotice, kPlaytimeNotice)

} // namespace tavlero
