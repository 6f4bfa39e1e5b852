/*
 * Turns DamExchange messages into text and back, and cuts an incoming byte stream into such texts.
 * Encoding visits the message variant and appends fixed-width fields, bending the caller's values
 * until they fit. Decoding trusts nothing: length and character set are checked first, then the
 * first character picks the fields, which a cursor reads in order, and the first failed read ends
 * the decoding with its error. The framer comes before decoding: bytes go in through Feed, and
 * Next hands out texts without their zero byte, ready for DecodeDxp.
 */
#include "engine/dxp_message.h"

#include <algorithm>

namespace tavlero::engine {

const char* DescribeDxpError(DxpError error) {
    switch (error) {
    case DxpError::kEmpty:
        return "an empty message";
    case DxpError::kTooLong:
        return "more than 127 characters without the closing zero byte";
    case DxpError::kNotAscii:
        return "a character outside ASCII 1..127";
    case DxpError::kUnknownType:
        return "an unknown message type";
    case DxpError::kWrongLength:
        return "a message shorter or longer than its fields";
    case DxpError::kBadNumber:
        return "a number field that is not all digits";
    case DxpError::kBadColour:
        return "a colour other than W or Z";
    case DxpError::kBadVersion:
        return "a game request of a protocol version other than 01";
    case DxpError::kBadStart:
        return "a starting position other than A or B";
    case DxpError::kBadPosition:
        return "a position square other than e, w, z, W or Z";
    case DxpError::kBadSquare:
        return "a square number outside 1..50";
    case DxpError::kBadCode:
        return "a code outside its values";
    }
    // Reached only by a value that is none of the enumerators; with no default in the switch, a
    // compiler can warn when a new error has no text.
    return "an unknown reason";
}

namespace {

constexpr int kSquares = 50;

// Appends exactly width digits, filled from the right. With width 3, 7 becomes "007", 1200 becomes
// "999" and -5 becomes "000". Without the clamp, 1200 would lose its first digit and a negative
// remainder would give characters below '0'.
void PutNumber(std::string& out, int value, int width) {
    int limit = 1;
    for (int i = 0; i < width; ++i) {
        limit *= 10;
    }
    value = std::clamp(value, 0, limit - 1);
    std::string digits(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += digits;
}

bool IsDxpChar(char c) {
    // Plain char may be signed, so the byte is compared as unsigned. Zero is excluded because it
    // ends a message in the stream.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 127;
}
char Clean(char c) {
    return IsDxpChar(c) ? c : '?';
}

// Always appends 32 characters, as the fields after a name are found by position alone. A longer
// name is cut, a shorter one is filled with blanks.
void PutName(std::string& out, const std::string& name) {
    std::string field = name.substr(0, kDxpNameLength);
    std::transform(field.begin(), field.end(), field.begin(), Clean);
    field.resize(kDxpNameLength, ' ');
    out += field;
}

char Colour(int side) {
    return side == 0 ? 'W' : 'Z';
}

char SquareLetter(std::uint8_t piece) {
    switch (piece) {
    case kManSide0:
        return 'w';
    case kKingSide0:
        return 'W';
    case kManSide1:
        return 'z';
    case kKingSide1:
        return 'Z';
    default:
        return 'e';
    }
}

// A cursor over the message's fields; every read checks that the field is there.
class Fields {
public:
    // The text is only viewed, so it must outlive the cursor. The position never passes the end of
    // the text, which keeps Left from wrapping around and substr from throwing.
    explicit Fields(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at == m_text.size(); }
    std::size_t Left() const { return m_text.size() - m_at; }

    // The cursor moves only after all digits have proved good. The width is at most 4 here, so the
    // value stays within 9999 and cannot overflow.
    DxpResult<int> Number(std::size_t width) {
        if (Left() < width) {
            return DxpError::kWrongLength;
        }
        int value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const char c = m_text[m_at + i];
            if (c < '0' || c > '9') {
                return DxpError::kBadNumber;
            }
            value = value * 10 + (c - '0');
        }
        m_at += width;
        return value;
    }
    DxpResult<int> Square() {
        const auto n = Number(2);
        // A failed read is passed on with its own error; only a number that was read is tested for
        // range, so "00" and "51" give kBadSquare.
        if (n && (*n < 1 || *n > kSquares)) {
            return DxpError::kBadSquare;
        }
        return n;
    }
    DxpResult<int> Side() {
        if (Left() < 1) {
            return DxpError::kWrongLength;
        }
        const char c = m_text[m_at++];
        if (c != 'W' && c != 'Z') {
            return DxpError::kBadColour;
        }
        return c == 'W' ? 0 : 1;
    }
    // The highest allowed code is given as a digit character: '3' accepts '0' to '3' and returns 0
    // to 3.
    DxpResult<int> Code(char highest) {
        if (Left() < 1) {
            return DxpError::kWrongLength;
        }
        const char c = m_text[m_at++];
        if (c < '0' || c > highest) {
            return DxpError::kBadCode;
        }
        return c - '0';
    }
    DxpResult<std::string> Name() {
        if (Left() < kDxpNameLength) {
            return DxpError::kWrongLength;
        }
        std::string name(m_text.substr(m_at, kDxpNameLength));
        m_at += kDxpNameLength;
        // For a name of blanks alone the search gives npos, and adding 1 wraps it to 0, so the
        // whole name is erased. Blanks at the front or in the middle stay.
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }
    // Unlike the other reads this one does not fail: it returns fewer than n characters when the
    // text is short, so the caller has to check what it got.
    std::string_view Take(std::size_t n) {
        const std::string_view part = m_text.substr(m_at, n);
        m_at += part.size();
        return part;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Declares var as the result and leaves the enclosing function with the error if there is none;
// the value is then read as *var. It expands to two statements and a declaration, so it needs a
// braced block around it, as the cases below have.
#define DXP_TRY(var, expr)                                                                                   \
    const auto var = (expr);                                                                                 \
    if (!var) {                                                                                              \
        return var.error();                                                                                  \
    }

// Refuses characters left over after the last field: "K01" is a good code 0 followed by one too
// many.
DxpResult<DxpMessage> Finish(const Fields& fields, DxpMessage message) {
    if (!fields.AtEnd()) {
        return DxpError::kWrongLength;
    }
    return message;
}

DxpResult<DxpPosition> ReadPosition(Fields& fields) {
    DXP_TRY(side, fields.Side());
    // The squares are the last field of a request, so exactly 50 characters must remain. This also
    // keeps every index of the loop below inside the text.
    if (fields.Left() != kSquares) {
        return DxpError::kWrongLength;
    }
    DxpPosition position;
    position.sideToMove = *side;
    const std::string_view squares = fields.Take(kSquares);
    for (int n = 1; n <= kSquares; ++n) {
        // The text counts from 0 and the board from 1: the first letter is square 1.
        switch (squares[static_cast<std::size_t>(n - 1)]) {
        case 'e':
            break;
        case 'w':
            position.board[n] = kManSide0;
            break;
        case 'W':
            position.board[n] = kKingSide0;
            break;
        case 'z':
            position.board[n] = kManSide1;
            break;
        case 'Z':
            position.board[n] = kKingSide1;
            break;
        default:
            return DxpError::kBadPosition;
        }
    }
    return position;
}

DxpResult<DxpMessage> DecodeBody(char type, Fields& f) {
    switch (type) {
    case 'R': {
        // Checked before the other fields, so a request of another version is reported as such
        // even if its layout differs too. A text cut off inside the version also ends here.
        if (f.Take(2) != "01") {
            return DxpError::kBadVersion;
        }
        DxpGameRequest r;
        DXP_TRY(name, f.Name());
        DXP_TRY(side, f.Side());
        DXP_TRY(minutes, f.Number(3));
        DXP_TRY(moves, f.Number(3));
        r.initiatorName = *name;
        r.followerSide = *side;
        r.minutes = *minutes;
        r.moves = *moves;
        const std::string_view start = f.Take(1);
        if (start == "B") {
            DXP_TRY(position, ReadPosition(f));
            r.start = *position;
        } else if (start != "A") {
            // A missing start letter is a matter of length, a wrong one of content.
            return start.empty() ? DxpError::kWrongLength : DxpError::kBadStart;
        }
        return Finish(f, r);
    }
    case 'A': {
        DXP_TRY(name, f.Name());
        DXP_TRY(code, f.Code('3'));
        return Finish(f, DxpGameAccept{*name, *code});
    }
    case 'M': {
        DxpMove m;
        DXP_TRY(seconds, f.Number(4));
        DXP_TRY(from, f.Square());
        DXP_TRY(to, f.Square());
        DXP_TRY(count, f.Number(2));
        // The length must say the count before a square is read, so a count cannot ask for more.
        if (f.Left() != static_cast<std::size_t>(*count) * 2) {
            return DxpError::kWrongLength;
        }
        m.seconds = *seconds;
        m.move.from = *from;
        m.move.to = *to;
        for (int i = 0; i < *count; ++i) {
            DXP_TRY(square, f.Square());
            m.move.captured.push_back(*square);
        }
        return Finish(f, m);
    }
    case 'E': {
        DXP_TRY(reason, f.Code('3'));
        DXP_TRY(stop, f.Code('1'));
        return Finish(f, DxpGameEnd{*reason, *stop});
    }
    case 'C':
        // Chat has no fixed width: it takes all that remains, possibly nothing, so no check of the
        // end is needed.
        return DxpMessage(DxpChat{std::string(f.Take(f.Left()))});
    case 'B': {
        DXP_TRY(number, f.Number(3));
        DXP_TRY(side, f.Side());
        return Finish(f, DxpBackRequest{*number, *side});
    }
    case 'K': {
        DXP_TRY(code, f.Code('2'));
        return Finish(f, DxpBackAccept{*code});
    }
    default:
        return DxpError::kUnknownType;
    }
}

#undef DXP_TRY

// One overload for each message type, chosen by std::visit. Each begins by assigning the type
// letter to out, then appends fields in the order DecodeBody reads them.
struct Encoder {
    std::string out;

    void operator()(const DxpGameRequest& r) {
        out = "R01";
        PutName(out, r.initiatorName);
        out += Colour(r.followerSide);
        PutNumber(out, r.minutes, 3);
        PutNumber(out, r.moves, 3);
        if (!r.start) {
            out += 'A';
            return;
        }
        out += 'B';
        out += Colour(r.start->sideToMove);
        for (int n = 1; n <= kSquares; ++n) {
            out += SquareLetter(r.start->board[n]);
        }
    }
    void operator()(const DxpGameAccept& a) {
        out = "A";
        PutName(out, a.followerName);
        PutNumber(out, a.code, 1);
    }
    void operator()(const DxpMove& m) {
        out = "M";
        PutNumber(out, m.seconds, 4);
        PutNumber(out, m.move.from, 2);
        PutNumber(out, m.move.to, 2);
        PutNumber(out, static_cast<int>(m.move.captured.size()), 2);
        for (const int square : m.move.captured) {
            PutNumber(out, square, 2);
        }
    }
    void operator()(const DxpGameEnd& e) {
        out = "E";
        PutNumber(out, e.reason, 1);
        PutNumber(out, e.stop, 1);
    }
    void operator()(const DxpChat& c) {
        out = "C";
        // The letter C takes one of the 127 characters, which leaves 126 for the text.
        out.append(c.text, 0, kDxpMaxLength - 1);
        std::transform(out.begin(), out.end(), out.begin(), Clean);
    }
    void operator()(const DxpBackRequest& b) {
        out = "B";
        PutNumber(out, b.moveNumber, 3);
        out += Colour(b.sideToMove);
    }
    void operator()(const DxpBackAccept& k) {
        out = "K";
        PutNumber(out, k.code, 1);
    }
};

} // namespace

std::string EncodeDxp(const DxpMessage& message) {
    Encoder encoder;
    std::visit(encoder, message);
    // A member of a local object is not moved implicitly on return, so without the move the text
    // would be copied.
    return std::move(encoder.out);
}

DxpResult<DxpMessage> DecodeDxp(std::string_view text) {
    if (text.empty()) {
        return DxpError::kEmpty;
    }
    if (text.size() > kDxpMaxLength) {
        return DxpError::kTooLong;
    }
    if (std::any_of(text.begin(), text.end(), [](char c) { return !IsDxpChar(c); })) {
        return DxpError::kNotAscii;
    }
    // The type letter is split off here, so the cursor starts at the first field: "K0" becomes
    // type K and the field text "0".
    Fields fields(text.substr(1));
    return DecodeBody(text[0], fields);
}

void DxpFramer::Feed(std::string_view bytes) {
    // After a failure further bytes are dropped, so a peer that keeps sending cannot make the
    // buffer grow.
    if (!m_failed) {
        m_buffer.append(bytes);
    }
}

// Call it until it returns nullopt after each Feed, since one piece may hold several messages. The
// kTooLong error comes once; from then on the answer is always nullopt. Two zero bytes in a row
// give an empty text, which DecodeDxp refuses as kEmpty.
std::optional<DxpResult<std::string>> DxpFramer::Next() {
    if (m_failed) {
        return std::nullopt;
    }
    const std::size_t zero = m_buffer.find('\0', m_start);
    // Measures the message up to its zero byte or, without one, what has arrived so far. An
    // overlong message is thus refused at its 128th character, without waiting for its end.
    const std::size_t length = (zero == std::string::npos ? m_buffer.size() : zero) - m_start;
    if (length > kDxpMaxLength) {
        m_failed = true;
        m_buffer.clear();
        return DxpResult<std::string>(DxpError::kTooLong);
    }
    if (zero == std::string::npos) {
        // Keep only the unfinished message, so the buffer never grows past one message.
        m_buffer.erase(0, m_start);
        m_start = 0;
        return std::nullopt;
    }
    std::string message = m_buffer.substr(m_start, length);
    // Only the start moves on; the used bytes are erased together once no whole message is left.
    // From "K0", a zero byte and "A", the first call returns "K0" and sets the start to 3, the
    // second keeps just "A".
    m_start = zero + 1;
    return DxpResult<std::string>(std::move(message));
}

} // namespace tavlero::engine
