#pragma once
// Text in the byte form the server, the lobby and the record files use: GBK (code page 936), a superset
// of GB2312. Text stays GBK bytes (std::string) wherever bytes are fixed and becomes a QString only where
// it is shown or typed.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavlero {

// A character GBK cannot hold becomes '?', so the byte length stays predictable.
std::string ToGbk(const QString& text);

// The GBK bytes of a text only when they read back as the same text: nullopt when a character has no
// GBK form (a path under /home/jörg must not become /home/j?rg).
std::optional<std::string> ToGbkExact(const QString& text);

// Bytes that are not valid GBK become U+FFFD each; nothing is dropped silently.
QString FromGbk(std::string_view bytes);

// The longest prefix of at most maxBytes bytes that does not split a double-byte character (a lead byte
// 0x81..0xFE takes the byte after it along).
std::string_view CutGbk(std::string_view bytes, std::size_t maxBytes);

// The text of a fixed-size field: the bytes before the first zero byte, or the whole field when it holds
// none. Never reads past the field.
std::string_view FixedFieldText(std::span<const std::uint8_t> field);
// True when the field holds its zero byte; a record from outside without it is refused by its decoder.
bool FixedFieldTerminated(std::span<const std::uint8_t> field);

// Writes text into a fixed-size field: at most size - 1 bytes (cut with CutGbk), then zero bytes to the
// end of the field. An empty field is left as it is.
void WriteFixedField(std::span<std::uint8_t> field, std::string_view bytes);

} // namespace tavlero
