/*
 * Packs a PERSON into the lobby's fixed record and unpacks it again. Encode starts from a zeroed
 * buffer and places the fields through Writer; Decode checks the size, then fetches them through
 * Reader, the texts before most numbers, so that a bad text ends the work early. Both directions
 * take offsets from person_offset and text widths from PERSON, and a field added to one must be
 * added to the other. Numbers pass through without a range check.
 */
#include "protocol/person.h"

#include "platform/gbk.h"

#include <string_view>

namespace tavlero {

namespace {

namespace off = person_offset;

// Little-endian access to the record; every offset is a constant inside the 284 bytes.
class Writer {
public:
    explicit Writer(std::array<std::uint8_t, PERSON::kSize>& out) : m_out(out) {}
    // The value is split by shifts rather than copied from memory, so the result does not depend
    // on the host's byte order: 0x1234 is stored as 34 12.
    void U16(std::size_t at, std::uint16_t v) {
        m_out[at] = static_cast<std::uint8_t>(v);
        m_out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // The cast keeps the bit pattern, so -1 is stored as FF FF; I32 does the same with four bytes.
    void I16(std::size_t at, std::int16_t v) { U16(at, static_cast<std::uint16_t>(v)); }
    void U32(std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) {
            m_out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    void I32(std::size_t at, std::int32_t v) { U32(at, static_cast<std::uint32_t>(v)); }
    void Text(std::size_t at, std::size_t width, const std::string& text) {
        // WriteFixedField gets a view of this one field only, so the width must be the one Decode
        // uses for the same text.
        WriteFixedField(std::span<std::uint8_t>(m_out).subspan(at, width), text);
    }

private:
    // A reference, so the array must outlive the Writer; Encode keeps both as locals.
    std::array<std::uint8_t, PERSON::kSize>& m_out;
};

// Counterpart of Writer. The number methods do not check bounds; whoever builds a Reader must have
// checked the size first, as Decode does.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : m_in(in) {}
    std::uint16_t U16(std::size_t at) const {
        // The bytes 34 12 give 0x34 | (0x12 << 8) = 0x1234.
        return static_cast<std::uint16_t>(m_in[at] | (static_cast<unsigned>(m_in[at + 1]) << 8));
    }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Widened before the shift: as a plain int, a top byte of 0x80 or more moved up by 24
            // would reach the sign bit.
            v |= static_cast<std::uint32_t>(m_in[at + i]) << (8 * i);
        }
        return v;
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    // False when the field holds no zero byte; the text is not taken then.
    bool Text(std::size_t at, std::size_t width, std::string& text) const {
        const auto field = m_in.subspan(at, width);
        if (!FixedFieldTerminated(field)) {
            return false;
        }
        // Makes a string of its own, so the decoded person does not depend on the caller's buffer.
        text = std::string(FixedFieldText(field));
        return true;
    }

private:
    std::span<const std::uint8_t> m_in;
};

} // namespace

std::array<std::uint8_t, PERSON::kSize> PERSON::Encode() const {
    // The braces zero the array, and that is what fills the padding, such as bytes 94 and 95
    // between groupid (92, two bytes) and ip (96).
    std::array<std::uint8_t, kSize> out{};
    Writer w(out);
    w.U32(off::id, id);
    w.Text(off::username, kNameField, username);
    w.Text(off::nickname, kNameField, nickname);
    w.I16(off::sex, sex);
    w.I16(off::priority, priority);
    w.U16(off::forbidtype, forbidtype);
    w.I16(off::headpicid, headpicid);
    w.I16(off::ismember, ismember);
    w.I16(off::level, level);
    w.I32(off::wealth, wealth);
    w.I32(off::money, money);
    w.I16(off::groupid, groupid);
    w.U32(off::ip, ip);
    w.U32(off::proxyip, proxyip);
    w.I16(off::networkspeed, networkspeed);
    w.I32(off::link_num, link_num);
    w.I32(off::break_num, break_num);
    w.I32(off::startgame_num, startgame_num);
    w.I32(off::forceexit_num, forceexit_num);
    w.I16(off::is_permit_watch, is_permit_watch);
    w.I32(off::gamescore, gamescore);
    w.I32(off::winnum, winnum);
    w.I32(off::losenum, losenum);
    w.I32(off::equalnum, equalnum);
    w.I16(off::score_level, score_level);
    w.I32(off::teamid, teamid);
    w.I16(off::status, status);
    w.I16(off::deskno, deskno);
    w.I16(off::seatno, seatno);
    w.I16(off::watchno, watchno);
    // The texts lie back to back: 160 + 40 = 200, then four fields of 20 bytes up to 280, where
    // ismyfriend begins.
    w.Text(off::m_sSRemark, kSRemarkField, m_sSRemark);
    w.Text(off::m_sDRemark, kShortTextField, m_sDRemark);
    w.Text(off::m_sCRemark, kShortTextField, m_sCRemark);
    w.Text(off::school_name, kShortTextField, school_name);
    w.Text(off::level_name, kShortTextField, level_name);
    w.I16(off::ismyfriend, ismyfriend);
    w.I16(off::ismydislike, ismydislike);
    return out;
}

Result<PERSON> PERSON::Decode(std::span<const std::uint8_t> bytes) {
    // This one check covers the unchecked reads below: the last field, ismydislike, takes bytes
    // 282 and 283 of the 284.
    if (bytes.size() != kSize) {
        return ProtocolError::kWrongSize;
    }
    const Reader r(bytes);
    PERSON p;
    p.id = r.U32(off::id);
    // The chain stops at the first text without a zero byte; the half-filled p is dropped and the
    // caller gets only the error.
    if (!r.Text(off::username, kNameField, p.username) || !r.Text(off::nickname, kNameField, p.nickname) ||
        !r.Text(off::m_sSRemark, kSRemarkField, p.m_sSRemark) ||
        !r.Text(off::m_sDRemark, kShortTextField, p.m_sDRemark) ||
        !r.Text(off::m_sCRemark, kShortTextField, p.m_sCRemark) ||
        !r.Text(off::school_name, kShortTextField, p.school_name) ||
        !r.Text(off::level_name, kShortTextField, p.level_name)) {
        return ProtocolError::kMissingTerminator;
    }
    p.sex = r.I16(off::sex);
    p.priority = r.I16(off::priority);
    p.forbidtype = r.U16(off::forbidtype);
    p.headpicid = r.I16(off::headpicid);
    p.ismember = r.I16(off::ismember);
    p.level = r.I16(off::level);
    p.wealth = r.I32(off::wealth);
    p.money = r.I32(off::money);
    p.groupid = r.I16(off::groupid);
    p.ip = r.U32(off::ip);
    p.proxyip = r.U32(off::proxyip);
    p.networkspeed = r.I16(off::networkspeed);
    p.link_num = r.I32(off::link_num);
    p.break_num = r.I32(off::break_num);
    p.startgame_num = r.I32(off::startgame_num);
    p.forceexit_num = r.I32(off::forceexit_num);
    p.is_permit_watch = r.I16(off::is_permit_watch);
    p.gamescore = r.I32(off::gamescore);
    p.winnum = r.I32(off::winnum);
    p.losenum = r.I32(off::losenum);
    p.equalnum = r.I32(off::equalnum);
    p.score_level = r.I16(off::score_level);
    p.teamid = r.I32(off::teamid);
    p.status = r.I16(off::status);
    p.deskno = r.I16(off::deskno);
    p.seatno = r.I16(off::seatno);
    p.watchno = r.I16(off::watchno);
    p.ismyfriend = r.I16(off::ismyfriend);
    p.ismydislike = r.I16(off::ismydislike);
    return p;
}

} // namespace tavlero
