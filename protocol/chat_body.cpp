/*
 * Turns a chat line into its bytes and back. Encode and Decode walk one shared field table, so
 * they agree on the offsets, while Read fetches the same offsets by hand and takes bodies that
 * Decode refuses. The length at 44 stays outside the table, because it is derived from the text
 * when writing and checked against the body size when decoding.
 */
#include "protocol/chat_body.h"

#include "platform/gbk.h"
#include "protocol/record_layout.h"

#include <algorithm>

namespace tavlero {

namespace {
constexpr std::size_t kLengthOffset = 44;

// The object passed as f decides whether a field is written or read, so a change here moves both
// directions; Read has to be changed along with it.
constexpr auto kChatFixed = [](auto& r, auto& f) {
    f(0, r.senderId);
    f(4, r.seatno);
    f(6, r.watchno);
    f.Text(8, ChatBody::kFaceField, r.fontFace);
    f(28, r.colour);
    f(32, r.fontSize);
    for (std::size_t i = 0; i < r.style.size(); ++i) {
        f(34 + 2 * i, r.style[i]);
    }
};
} // namespace

std::vector<std::uint8_t> ChatBody::Encode() const {
    const std::string_view whole(text);
    // Cut at the zero byte before fitting; without one, find gives npos and substr keeps the whole
    // text.
    const std::string_view line = FitGbk(whole.substr(0, whole.find('\0')), kMaxText);
    // The zero fill supplies bytes 46 and 47 and the terminator; a text of 5 bytes makes 54.
    std::vector<std::uint8_t> out(kFixedSize + line.size() + 1, 0);
    layout::Encoder encoder(out);
    kChatFixed(*this, encoder);
    WireWriter writer(out);
    writer.PutI16(kLengthOffset, static_cast<std::int16_t>(line.size()));
    std::copy(line.begin(), line.end(), out.begin() + kFixedSize);
    return out; // the last byte stays 0
}

Result<ChatBody> ChatBody::Decode(std::span<const std::uint8_t> body) {
    if (body.size() < kFixedSize + 1) {
        return ProtocolError::kWrongSize;
    }
    const std::int16_t length = WireReader(body).I16(kLengthOffset);
    if (length < 0 || static_cast<std::size_t>(length) > kMaxText) {
        return ProtocolError::kTextTooLong;
    }
    const auto n = static_cast<std::size_t>(length);
    if (body.size() != kFixedSize + n + 1) {
        return ProtocolError::kWrongSize;
    }
    const auto textBytes = body.subspan(kFixedSize, n);
    if (body.back() != 0 ||
        std::find(textBytes.begin(), textBytes.end(), std::uint8_t{0}) != textBytes.end()) {
        return ProtocolError::kMissingTerminator;
    }
    ChatBody chat;
    layout::Decoder decoder(body.first(kFixedSize));
    kChatFixed(chat, decoder);
    if (!decoder.TextOk()) {
        return ProtocolError::kMissingTerminator;
    }
    chat.text.assign(textBytes.begin(), textBytes.end());
    return chat;
}

Result<ChatBody> ChatBody::Read(std::span<const std::uint8_t> body) {
    if (body.size() < kFixedSize + 1) {
        return ProtocolError::kWrongSize;
    }
    const WireReader head(body.first(kFixedSize));
    ChatBody chat;
    chat.senderId = head.U32(0);
    chat.seatno = head.I16(4);
    chat.watchno = head.I16(6);
    chat.fontFace = std::string(FixedFieldText(body.subspan(8, kFaceField)));
    chat.colour = head.I32(28);
    chat.fontSize = head.I16(32);
    for (std::size_t i = 0; i < chat.style.size(); ++i) {
        chat.style[i] = head.I16(34 + 2 * i);
    }
    // The size check above keeps this subtraction from wrapping; a 49-byte body gives an empty
    // text.
    chat.text = std::string(FixedFieldText(body.subspan(kFixedSize, body.size() - kFixedSize - 1)));
    return chat;
}

} // namespace tavlero
