/*
 * Answers each lookup by opening the file and scanning it line by line, keeping nothing between
 * calls, so a later call sees a changed file. Header lines switch the scan on and then end it;
 * lines in between are split at the equals sign. Found values and the fallback both leave through
 * Fit, so both obey the size limit.
 */
#include "skin/private_profile.h"

#include "platform/gbk.h"

#include <QFile>

namespace tavlero {
namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Folds only the letters A to Z, byte by byte and without the locale; all other bytes must be
// equal.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string Fit(std::string_view value, std::size_t bufferSize) {
    // Without this check, bufferSize - 1 would wrap round to a huge limit.
    if (bufferSize == 0) {
        return {};
    }
    return std::string(CutGbk(value, bufferSize - 1));
}

} // namespace

std::string ReadPrivateProfileString(std::string_view section, std::string_view key,
                                     std::string_view fallback, std::size_t bufferSize,
                                     const std::string& path) {
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly)) {
        return Fit(fallback, bufferSize);
    }
    bool inSection = false;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        std::string_view line = Trim(std::string_view(raw.constData(), std::size_t(raw.size())));
        // readLine keeps the newline, which Trim does not drop; only once it is gone can the
        // second Trim reach a '\r' before it.
        if (!line.empty() && line.back() == '\n') {
            line = Trim(line.substr(0, line.size() - 1));
        }
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            // For "[abc]" close is 4, so three characters are taken; without a ']' the name runs
            // to the line's end.
            const std::string_view name =
                Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            if (inSection) {
                break; // the key is not in the first matching section
            }
            inSection = SameText(name, section);
            continue;
        }
        if (!inSection) {
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives "b=c"; "key=" gives an empty value, not the
        // fallback.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !SameText(Trim(line.substr(0, equals)), key)) {
            continue;
        }
        std::string_view value = Trim(line.substr(equals + 1));
        // One matching pair of quotes is dropped after trimming, so blanks inside the quotes
        // survive; the size check keeps a lone quote as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return Fit(value, bufferSize);
    }
    return Fit(fallback, bufferSize);
}

} // namespace tavlero
