/*
 * Maps the server's 256-byte person record to its fields with one offset table that serves both
 * Encode and Decode.
 */
#include "protocol/person_wire_record.h"

#include "protocol/record_layout.h"

namespace tavlero {

namespace {
// The offsets are not those of the lobby's record: priority is at 80 here, not 74, and ip at 144,
// not 96. The groupid is also wider, 32 bits, so it ends at 95 and the gap up to ip starts at 96.
constexpr auto kPersonWire = [](auto& r, auto& f) {
    f(0, r.id);
    f.Text(4, PersonWireRecord::kNameField, r.username);
    f.Text(38, PersonWireRecord::kNameField, r.nickname);
    f(72, r.sex);
    f(74, r.headpicid);
    f(76, r.ismember);
    f(78, r.level);
    f(80, r.priority);
    f(82, r.forbidtype);
    f(84, r.wealth);
    f(88, r.money);
    f(92, r.groupid);
    f(144, r.ip);
    f(160, r.proxyip);
    f(164, r.networkspeed);
    f(168, r.link_num);
    f(172, r.break_num);
    f(176, r.startgame_num);
    f(180, r.forceexit_num);
    f(184, r.keptValue);
    f(188, r.is_permit_watch);
    f(192, r.gamescore);
    f(196, r.winnum);
    f(200, r.losenum);
    f(204, r.equalnum);
    f(208, r.score_level);
    f(216, r.status);
    f(218, r.deskno);
    f(220, r.seatno);
    f(222, r.watchno);
    f(224, r.extra[0]);
    f(228, r.extra[1]);
    f(232, r.extra[2]);
};
} // namespace

TAVLERO_FIXED_RECORD(PersonWireRecord, kPersonWire)

} // namespace tavlero
