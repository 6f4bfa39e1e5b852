/*
 * Reads and writes profile files made of section lines and key=value lines. An object is open
 * either for reading, from memory or from the file itself, or for writing, and each open first
 * closes what was open before. Every lookup starts again at the top, finds the section and scans
 * on for the key, so values can be read in any order, while written lines keep the order of the
 * calls. Written text replaces the file on disk only when Close commits it.
 */
#include "skin/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <climits>
#include <cstdio>

namespace tavlero {
namespace {

// Profile files are GBK text: a byte from 0x81 on starts a two-byte character whose second byte may
// look like "[" or a letter. Searching only at character starts keeps such a second byte from
// matching, as the multi-byte string functions of the original platform did.
std::size_t FindAtCharacter(std::string_view text, std::string_view needle) {
    // Needed for an empty text, where the loop below would not run and would report no match.
    if (needle.empty()) {
        return 0;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, needle.size(), needle) == 0) {
            return i;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        // For the bytes 0xB0 0x5B the scan tests position 0 and moves on to 2, so the 0x5B is not
        // taken for "[". A lead byte at the very end of the text counts as one.
        i += (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    }
    return std::string_view::npos;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QString NativePath(const std::string& path) {
    return QString::fromLocal8Bit(path.data(), qsizetype(path.size()));
}

} // namespace

CIniFile::CIniFile() = default;

CIniFile::~CIniFile() {
    // A write still open is committed here; a caller who wants to know the outcome has to call
    // Close before.
    CIniFile::Close();
}

void CIniFile::Close() {
    m_reader.reset();
    m_text.reset();
    if (m_writer) {
        if (m_writeFailed) {
            // Cancelling makes the commit below fail, so the previous file stays in place and
            // m_committed becomes false.
            m_writer->cancelWriting();
        }
        m_committed = m_writer->commit();
        m_writer.reset();
    }
    m_writeFailed = false;
}

void CIniFile::SetFileName(std::string_view name) {
    // The name is given without its suffix.
    m_fileName = std::string(name) + ".ini";
}

void CIniFile::SetPath(std::string_view folder) {
    m_folder = std::string(folder);
}

bool CIniFile::IsOpen() const {
    return m_text.has_value() || m_reader != nullptr || m_writer != nullptr;
}

bool CIniFile::OpenRead() {
    // This also commits a pending write, so a file just written can be read back through the same
    // object.
    Close();
    auto file = std::make_unique<QFile>(NativePath(FullPath()));
    if (!file->open(QIODevice::ReadOnly)) {
        return false;
    }
    // Every key is looked for from the top of the file: a profile file of the usual size is read once
    // and searched in memory; a larger one is read from the file each time.
    if (file->size() <= kInMemoryBytes) {
        const QByteArray bytes = file->readAll();
        if (file->error() == QFileDevice::NoError) {
            m_text.emplace(bytes.constData(), std::size_t(bytes.size()));
            m_textAt = 0;
            return true;
        }
        // A failed bulk read falls back to reading line by line, from the start of the file.
        file->seek(0);
    }
    // m_text stays unset on this path, which is how ReadLine and FindSection know to use the file.
    m_reader = std::move(file);
    return true;
}

bool CIniFile::OpenWrite() {
    Close();
    auto file = std::make_unique<QSaveFile>(NativePath(FullPath()));
    if (!file->open(QIODevice::WriteOnly)) {
        return false;
    }
    m_writer = std::move(file);
    m_writeFailed = false;
    // The flag describes the latest write, so it is false until Close has committed this one.
    m_committed = false;
    return true;
}

// One line without its line end; a text-mode reader hands out CR LF and LF lines alike.
bool CIniFile::ReadLine(std::string& line) {
    if (m_text) {
        if (m_textAt >= m_text->size()) {
            return false;
        }
        const std::size_t end = m_text->find('\n', m_textAt);
        // A last line without a line end is handed out as well. For "a", CR, LF, "b" the first
        // call gives "a" and moves to offset 3, the second gives "b" and moves to 4, and the third
        // returns false.
        const std::size_t next = end == std::string::npos ? m_text->size() : end + 1;
        line.assign(*m_text, m_textAt, next - m_textAt);
        m_textAt = next;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            // A CR is dropped only directly before the LF; elsewhere it belongs to the line.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
        }
        return true;
    }
    if (!m_reader || m_reader->atEnd()) {
        return false;
    }
    const QByteArray bytes = m_reader->readLine();
    if (bytes.isEmpty() && !m_reader->atEnd()) {
        return false; // read error
    }
    line.assign(bytes.constData(), std::size_t(bytes.size()));
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    }
    return true;
}

// On success the reading position is just behind the matching line, which is where FindValue
// continues. The first line that contains the section text counts, and it need not be in brackets.
bool CIniFile::FindSection(std::string_view section) {
    if (m_text) {
        m_textAt = 0;
    } else if (!m_reader || !m_reader->seek(0)) {
        return false;
    }
    std::string line;
    while (ReadLine(line)) {
        if (FindAtCharacter(line, section) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Scans from the section line to the first matching key or the end of the file. The value is
// assigned only on a match, so a caller's default survives a missing key.
bool CIniFile::FindValue(std::string_view section, std::string_view key, Match match, std::string& value) {
    if (!FindSection(section)) {
        return false;
    }
    std::string line;
    while (ReadLine(line)) {
        const std::size_t equals = line.find('=');
        const std::string_view keyPart =
            equals == std::string::npos ? std::string_view() : std::string_view(line).substr(0, equals);
        // Passes over lines without "=", lines that begin with it and lines that contain a
        // bracket.
        if (keyPart.empty() || FindAtCharacter(line, "[") != std::string_view::npos) {
            continue;
        }
        // With Contains, the key "Count" also matches "MaxCount=3"; with BeginsWith it matches
        // "Count2=3" but not "MaxCount=3". The first match wins, so the order of similar keys in
        // the file matters.
        const bool matches = match == Match::Contains
                                 ? FindAtCharacter(keyPart, key) != std::string_view::npos
                                 : keyPart.starts_with(key);
        if (matches) {
            // The split is at the first "=", so "a=b=c" gives the value "b=c".
            value = TrimBlanks(std::string_view(line).substr(equals + 1));
            return true;
        }
    }
    return false;
}

// Only the space character is trimmed; tabs stay.
std::string CIniFile::TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The leading decimal number: leading white space, an optional sign, digits; 0 without any.
// Out-of-range numbers stop at the 32-bit limits instead of overflowing.
std::int32_t CIniFile::ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capping after each digit keeps the 64-bit product from overflowing, however long the
        // number is. The cap is one above INT32_MAX because the negative side reaches one further:
        // "-2147483648" is kept exactly, while "2147483648" becomes 2147483647.
        if (magnitude > std::int64_t(INT32_MAX) + 1) {
            magnitude = std::int64_t(INT32_MAX) + 1;
        }
        ++i;
    }
    if (negative) {
        return static_cast<std::int32_t>(-magnitude);
    }
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

// Needs n of at least 1, because the last element is always written. With n = 4, "10,20,30" gives
// 10, 20, 0, 30: once the commas run out, the middle elements become zero and the last takes the
// rest. Surplus parts are ignored, so "1,2,3" with n = 2 gives 1 and 2.
void CIniFile::ParseComponents(std::string_view text, std::int32_t* out, int n) {
    for (int i = 0; i < n - 1; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            out[i] = 0; // the whole rest goes on to the next component
            continue;
        }
        out[i] = ParseInt(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    out[n - 1] = ParseInt(text);
}

bool CIniFile::ReadBool(std::string_view section, std::string_view key, bool& value) {
    std::string text;
    if (!FindValue(section, key, Match::Contains, text)) {
        return false;
    }
    // Only the exact text "1" is true; "01" or "true" reads as false, and the call still succeeds.
    value = text == "1";
    return true;
}

bool CIniFile::ReadInt(std::string_view section, std::string_view key, std::int32_t& value) {
    std::string text;
    if (!FindValue(section, key, Match::Contains, text)) {
        return false;
    }
    // A key that is present without a number gives 0 and success, unlike a missing key, which
    // leaves the value alone.
    value = ParseInt(text);
    return true;
}

bool CIniFile::ReadString(std::string_view section, std::string_view key, std::string& value) {
    return FindValue(section, key, Match::BeginsWith, value);
}

bool CIniFile::ReadColor(std::string_view section, std::string_view key, Colour& value) {
    std::string text;
    if (!FindValue(section, key, Match::BeginsWith, text)) {
        return false;
    }
    std::int32_t c[3];
    ParseComponents(text, c, 3);
    // "255,128,0" arrives here as 255, 128 and 0, in the order of the text.
    value = MakeColour(c[0], c[1], c[2]);
    return true;
}

// The array needs room for n numbers. It stays unwritten when the key is missing, so callers may
// use it only after a true result.
bool CIniFile::ReadComponents(std::string_view section, std::string_view key, std::int32_t* c, int n) {
    std::string text;
    if (!FindValue(section, key, Match::BeginsWith, text)) {
        return false;
    }
    ParseComponents(text, c, n);
    return true;
}

bool CIniFile::ReadRect(std::string_view section, std::string_view key, SkinRect& value) {
    // Read into a local array first, so the caller's rectangle is unchanged when the key is
    // missing.
    std::int32_t c[4];
    if (!ReadComponents(section, key, c, 4)) {
        return false;
    }
    value = {c[0], c[1], c[2], c[3]};
    return true;
}

bool CIniFile::ReadPoint(std::string_view section, std::string_view key, SkinPoint& value) {
    std::int32_t c[2];
    if (!ReadComponents(section, key, c, 2)) {
        return false;
    }
    value = {c[0], c[1]};
    return true;
}

bool CIniFile::ReadSize(std::string_view section, std::string_view key, SkinSize& value) {
    std::int32_t c[2];
    if (!ReadComponents(section, key, c, 2)) {
        return false;
    }
    value = {c[0], c[1]};
    return true;
}

// Lines end with CR LF, as the file has always been written.
bool CIniFile::WriteLine(std::string_view text) {
    if (!m_writer) {
        return false;
    }
    std::string line(text);
    // Added by hand, because the file is opened without Qt's text mode and no line end is
    // translated.
    line += "\r\n";
    if (m_writer->write(line.data(), qint64(line.size())) != qint64(line.size())) {
        // One short write spoils the whole file: Close then discards it, even if the caller
        // ignored this result and later lines succeeded.
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool CIniFile::WriteSection(std::string_view section) {
    // Appended piece by piece: g++ 12 warns falsely on "[" + std::string(...) at -O3.
    std::string line = "[";
    line.append(section).append("]");
    return WriteLine(line);
}

bool CIniFile::WriteBool(std::string_view key, bool value) {
    // Written as 1 or 0 to suit ReadBool, which compares with "1".
    return WriteInt(key, value ? 1 : 0);
}

bool CIniFile::WriteInt(std::string_view key, std::int32_t value) {
    return WriteLine(std::string(key) + "=" + std::to_string(value));
}

bool CIniFile::WriteString(std::string_view key, std::string_view value) {
    // Spaces at either end of the value are written but do not survive reading back, since
    // FindValue trims them.
    return WriteLine(std::string(key) + "=" + std::string(value));
}

} // namespace tavlero
