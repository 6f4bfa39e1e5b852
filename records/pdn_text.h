#pragma once
// The bytes of a PDN file as UTF-8 text. Files come from many tools: UTF-8 with or without a
// byte-order mark, Windows-1252 (Latin-1) from older European programs, GBK from Chinese ones.
// The reader works on UTF-8 only, so every file passes through here first.

#include <optional>
#include <string>
#include <string_view>

namespace tavlero {

enum class PdnEncoding {
    kAuto,
    kUtf8,
    kWindows1252,
    kGbk,
};

// "utf-8", "latin-1"/"windows-1252"/"cp1252", "gbk"/"gb2312"/"cp936", "auto"; nullopt for others.
std::optional<PdnEncoding> PdnEncodingByName(std::string_view name);
const char* PdnEncodingName(PdnEncoding encoding);

// What kAuto takes the bytes for: UTF-8 when they are valid UTF-8 (with or without a byte-order
// mark), GBK when every byte above 0x7F pairs into GBK characters and most of those pairs are of
// two high bytes, as Chinese text is; Windows-1252 otherwise, whose accented letters stand alone
// between ASCII letters.
PdnEncoding DetectPdnEncoding(std::string_view bytes);

struct PdnText {
    std::string utf8;
    PdnEncoding encoding = PdnEncoding::kUtf8; // the one used, never kAuto
};

// Bytes that are not valid in the chosen encoding become U+FFFD each: a damaged name stays
// visible as damaged, and nothing shifts the moves after it.
PdnText DecodePdnText(std::string_view bytes, PdnEncoding encoding = PdnEncoding::kAuto);

} // namespace tavlero
