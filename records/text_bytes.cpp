/*
 * Converts text between GBK and Unicode through iconv. The three public functions hand Convert
 * their input as raw bytes with the width of a code unit, and Convert loops until the input is
 * used up, writing '?' where iconv stops.
 */
#include "records/text_bytes.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace tavlero {
namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// `unit` is the width of one input code unit: what is skipped over a character that does not convert.
std::string Convert(const char* to, const char* from, const char* data, std::size_t size, std::size_t unit) {
    iconv_t raw = iconv_open(to, from);
    // Without a converter each input unit becomes one '?': 6 bytes of UTF-16 give three.
    if (raw == reinterpret_cast<iconv_t>(-1)) {
        return std::string(size / unit, '?');
    }
    std::unique_ptr<void, IconvCloser> cd(raw);
    std::string out;
    out.reserve(size * 2);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char buffer[256];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(raw, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1)) {
            continue;
        }
        // The buffer was full. Its bytes are already appended and iconv has moved the input
        // position on, so the next round continues there.
        if (errno == E2BIG) {
            continue;
        }
        out.push_back('?');
        if (errno == EINVAL || inLeft <= unit) {
            break; // a character cut off at the end
        }
        in += unit;
        // Cannot wrap below zero, as the check above leaves when no more than one unit remains.
        inLeft -= unit;
    }
    return out;
}

} // namespace

std::string Utf16ToGbk(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    // Low byte first on any host, as UTF-16LE demands: 0x4E2D goes in as 2D 4E.
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return Convert("GBK", "UTF-16LE", bytes.data(), bytes.size(), 2);
}

std::string GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), 1);
}

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), 1);
}

} // namespace tavlero
