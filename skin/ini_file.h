#pragma once
// Line-oriented profile file: reads the skin files and reads and writes the settings file.
//
// The matching rules are loose on purpose and skin files depend on them exactly as they are:
// every read rewinds to the first line containing the section name and then scans to the end of
// the file, straight past later section headers; lines containing "[" are never values; the boolean
// and integer reads match a key part that merely contains the key, every other read one that
// begins with it. Texts are the file's own bytes (GBK), never converted here.

#include "skin/skin_types.h"

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QFile;
class QSaveFile;

namespace tavlero {

class CIniFile {
public:
    // A file opened for reading up to this size is held in memory while it is open.
    static constexpr qint64 kInMemoryBytes = 1 << 20;

    CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
    virtual void Close();
    virtual ~CIniFile();

    void SetFileName(std::string_view name); // stored as name + ".ini"
    void SetPath(std::string_view folder);   // callers pass a folder ending with "/"
    std::string FullPath() const { return m_folder + m_fileName; }

    bool OpenRead();
    // The file is replaced only when Close is reached with every write succeeded, so a failed or
    // interrupted save never leaves half a file behind.
    bool OpenWrite();
    bool IsOpen() const;
    // After closing a file opened for writing: whether it replaced the old file.
    bool Committed() const { return m_committed; }

    bool FindSection(std::string_view section);

    bool ReadBool(std::string_view section, std::string_view key, bool& value);
    bool ReadInt(std::string_view section, std::string_view key, std::int32_t& value);
    bool ReadString(std::string_view section, std::string_view key, std::string& value);
    bool ReadColor(std::string_view section, std::string_view key, Colour& value);
    bool ReadRect(std::string_view section, std::string_view key, SkinRect& value);
    bool ReadPoint(std::string_view section, std::string_view key, SkinPoint& value);
    bool ReadSize(std::string_view section, std::string_view key, SkinSize& value);

    bool WriteSection(std::string_view section);
    bool WriteBool(std::string_view key, bool value);
    bool WriteInt(std::string_view key, std::int32_t value);
    bool WriteString(std::string_view key, std::string_view value);

    static std::string TrimBlanks(std::string_view text);

    // The value conversions, shared with the private-profile readers.
    static std::int32_t ParseInt(std::string_view text);
    // Splits n comma-separated integers from the left into out[0..n-1].
    static void ParseComponents(std::string_view text, std::int32_t* out, int n);

private:
    enum class Match { Contains, BeginsWith };
    bool FindValue(std::string_view section, std::string_view key, Match match, std::string& value);
    // The composite readers: n numbers split from the left of a begins-with match.
    bool ReadComponents(std::string_view section, std::string_view key, std::int32_t* c, int n);
    bool ReadLine(std::string& line);
    bool WriteLine(std::string_view text);

    std::string m_folder;
    std::string m_fileName;
    // A file read whole, and where the next line starts; or the file itself when it is larger.
    std::optional<std::string> m_text;
    std::size_t m_textAt = 0;
    std::unique_ptr<QFile> m_reader;
    std::unique_ptr<QSaveFile> m_writer;
    bool m_writeFailed = false;
    bool m_committed = false;
};

} // namespace tavlero
