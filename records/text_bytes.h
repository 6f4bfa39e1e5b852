#pragma once
// Conversions between the GBK bytes the files hold and the Unicode forms the rest of the program
// and the portable notation use. A character with no counterpart becomes '?'; nothing fails.

#include <QString>
#include <string>
#include <string_view>

namespace tavlero {

std::string Utf16ToGbk(std::u16string_view units);
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

inline QString GbkToQString(std::string_view gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}
inline std::string QStringToGbk(const QString& text) {
    return Utf8ToGbk(text.toStdString());
}

} // namespace tavlero
