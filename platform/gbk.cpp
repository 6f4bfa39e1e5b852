/*
 * Converts between QString and GBK bytes one character at a time, and cuts or reads GBK text in
 * fixed-size fields. Both directions split the input into units by the lead byte and pass each to
 * an iconv descriptor opened for that call; a unit that fails is replaced by a mark and the loop
 * goes on behind it. ToGbkExact runs both directions to detect such a loss, and WriteFixedField
 * relies on CutGbk to end on a character boundary.
 */
#include "platform/gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace tavlero {

namespace {

// One conversion descriptor per call: iconv keeps shift state, and the table converts little text.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) {
            iconv_close(m_cd);
        }
    }
    // Two copies would close the same descriptor twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // With null buffers iconv returns to its initial state, so a failed unit does not affect the
    // next one.
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Converts one unit; returns false when the input at `in` is not convertible.
    bool step(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[64];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        char* inPtr = const_cast<char*>(in);
        const std::size_t r = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Saved at once, since the append below may allocate and change errno.
        const int err = errno;
        out.append(buffer, outPtr);
        in = inPtr;
        return r != static_cast<std::size_t>(-1) || err == E2BIG;
    }

private:
    iconv_t m_cd;
};

bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

std::string ToGbk(const QString& text) {
    Iconv cd("GBK", "UTF-8");
    std::string out;
    if (!cd.ok()) {
        return out;
    }
    // One code point at a time, so one that GBK lacks becomes a single '?'.
    const QByteArray utf8 = text.toUtf8();
    std::size_t pos = 0;
    while (pos < static_cast<std::size_t>(utf8.size())) {
        const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
        // The lead byte gives the UTF-8 length: 0xE4 is at least 0xE0 and below 0xF0, so its unit
        // has 3 bytes.
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        len = std::min(len, static_cast<std::size_t>(utf8.size()) - pos);
        const char* in = utf8.constData() + pos;
        std::size_t left = len;
        std::string piece;
        if (cd.step(in, left, piece) && left == 0) {
            out += piece;
        } else {
            out += '?';
            cd.reset();
        }
        pos += len;
    }
    return out;
}

QString FromGbk(std::string_view bytes) {
    Iconv cd("UTF-8", "GBK");
    QString out;
    if (!cd.ok()) {
        return out;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
        // A lead byte with nothing after it is taken alone; iconv rejects it as incomplete, so it
        // becomes one U+FFFD.
        std::size_t len = IsLeadByte(lead) && pos + 1 < bytes.size() ? 2 : 1;
        const char* in = bytes.data() + pos;
        std::size_t left = len;
        std::string piece;
        if (cd.step(in, left, piece) && left == 0) {
            out += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
        } else {
            out += QChar(QChar::ReplacementCharacter);
            cd.reset();
        }
        pos += len;
    }
    return out;
}

std::string_view CutGbk(std::string_view bytes, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t len = IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
        // With D6 D0 CE C4 and maxBytes 3, the first pair fits and the second would end at 4, so 2
        // bytes are kept. A lead byte cut off at the end of the input is left out too.
        if (end + len > maxBytes || end + len > bytes.size()) {
            break;
        }
        end += len;
    }
    return bytes.substr(0, end);
}

std::string_view FixedFieldText(std::span<const std::uint8_t> field) {
    const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string_view(reinterpret_cast<const char*>(field.data()),
                            static_cast<std::size_t>(zero - field.begin()));
}

bool FixedFieldTerminated(std::span<const std::uint8_t> field) {
    return std::find(field.begin(), field.end(), std::uint8_t{0}) != field.end();
}

void WriteFixedField(std::span<std::uint8_t> field, std::string_view bytes) {
    // Without this the size - 1 below would wrap around to a huge limit.
    if (field.empty()) {
        return;
    }
    const std::string_view fitted = CutGbk(bytes, field.size() - 1);
    std::copy(fitted.begin(), fitted.end(), field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(fitted.size()), field.end(), std::uint8_t{0});
}

std::optional<std::string> ToGbkExact(const QString& text) {
    std::string bytes = ToGbk(text);
    // A '?' typed by the user reads back equal and passes; one put in for a missing character does
    // not.
    if (FromGbk(bytes) != text) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace tavlero
