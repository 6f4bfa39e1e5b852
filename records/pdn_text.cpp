/*
 * Finds out how bytes are encoded and turns them into UTF-8. DecodePdnText settles kAuto first
 * through DetectPdnEncoding, then takes the branch of the encoding. Detection goes from the
 * strictest test to the loosest: IsUtf8 checks whole sequences, LooksLikeGbk checks pairs and
 * their share of high trails, and Windows-1252 takes what is left, since FromWindows1252 has a
 * character for each byte value.
 */
#include "records/pdn_text.h"

#include "platform/gbk.h"

#include <QString>
#include <array>
#include <cstdint>

namespace tavlero {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five bytes it leaves undefined keep
// their Latin-1 meaning (C1 controls), which the reader then treats like any other letter.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// True for empty or pure ASCII input as well, so such text passes as UTF-8.
bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, so leaving them out here spares
        // two-byte sequences a check after the loop.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        // i + more is the last byte of the sequence; a text cut off inside a character is refused
        // before the loop reads past the end.
        if (i + more >= bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0u) != 0x80u) {
                return false;
            }
            // For C3 A9: 0x03 shifted by 6 is 0xC0, and with 0x29 it becomes 0xE9.
            code = (code << 6) | (t & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += more + 1;
    }
    return true;
}

// Pairs of (lead 0x81..0xFE, trail 0x40..0xFE but 0x7F) cover every byte above 0x7F, and most
// trails are high bytes, as the Chinese characters of GB2312 are.
bool LooksLikeGbk(std::string_view bytes) {
    std::size_t pairs = 0;
    std::size_t highTrails = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            continue;
        }
        if (c == 0x80 || c == 0xFF || i + 1 >= bytes.size()) {
            return false;
        }
        const auto t = static_cast<unsigned char>(bytes[i + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF) {
            return false;
        }
        ++pairs;
        highTrails += t >= 0x80 ? 1 : 0;
        // Steps over the trail, which would otherwise be taken for a lead of its own.
        ++i;
    }
    // An accented letter before an ASCII letter, such as FC 6C, also forms a legal pair, but its
    // trail is low. One such pair alone gives 0 > 1, so the text is not GBK; exactly half high
    // trails is not enough either.
    return pairs > 0 && 2 * highTrails > pairs;
}

std::string FromWindows1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        text.append(c >= 0x80 && c < 0xA0 ? QChar(kWindows1252High[c - 0x80]) : QChar(c));
    }
    return text.toStdString();
}

} // namespace

std::optional<PdnEncoding> PdnEncodingByName(std::string_view name) {
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower();
    if (n == u"auto") {
        return PdnEncoding::kAuto;
    }
    if (n == u"utf-8" || n == u"utf8") {
        return PdnEncoding::kUtf8;
    }
    if (n == u"latin-1" || n == u"latin1" || n == u"iso-8859-1" || n == u"windows-1252" || n == u"cp1252") {
        return PdnEncoding::kWindows1252;
    }
    if (n == u"gbk" || n == u"gb2312" || n == u"cp936") {
        return PdnEncoding::kGbk;
    }
    return std::nullopt;
}

// The names returned here are also ones that PdnEncodingByName accepts, since it lower-cases its
// input first.
const char* PdnEncodingName(PdnEncoding encoding) {
    switch (encoding) {
    case PdnEncoding::kAuto:
        return "auto";
    case PdnEncoding::kUtf8:
        return "UTF-8";
    case PdnEncoding::kWindows1252:
        return "Windows-1252";
    case PdnEncoding::kGbk:
        return "GBK";
    }
    return "UTF-8";
}

PdnEncoding DetectPdnEncoding(std::string_view bytes) {
    // UTF-8 goes first because its bytes can pair up as GBK too: C3 A9 passes both tests.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark || IsUtf8(bytes)) {
        return PdnEncoding::kUtf8;
    }
    return LooksLikeGbk(bytes) ? PdnEncoding::kGbk : PdnEncoding::kWindows1252;
}

PdnText DecodePdnText(std::string_view bytes, PdnEncoding encoding) {
    if (encoding == PdnEncoding::kAuto) {
        encoding = DetectPdnEncoding(bytes);
    }
    PdnText out;
    // Stored after kAuto is resolved, so the caller learns which encoding was really used.
    out.encoding = encoding;
    switch (encoding) {
    case PdnEncoding::kAuto:
    case PdnEncoding::kUtf8:
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            bytes.remove_prefix(kByteOrderMark.size());
        }
        // Valid text is copied byte for byte; only damaged text takes the way through QString.
        out.utf8 = IsUtf8(bytes)
                       ? std::string(bytes)
                       : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
        break;
    case PdnEncoding::kWindows1252:
        out.utf8 = FromWindows1252(bytes);
        break;
    case PdnEncoding::kGbk:
        out.utf8 = FromGbk(bytes).toStdString();
        break;
    }
    return out;
}

} // namespace tavlero
