#pragma once
// The user's preferences: sound effects, the window on top, square numbers, how finished games are
// saved and where, the low-time warning. One set per table, owned by the table's start-up and handed to whoever reads it, kept
// in a small profile file.

#include <QString>
#include <cstdint>
#include <string>

namespace tavlero {

struct TableSettings {
    std::uint8_t sound = 1;
    std::uint8_t showontop = 0;
    std::uint8_t shownumber = 0;
    std::int16_t savetype = 1;  // 1 save into manualpath, 2 ask first, 3 do not save
    std::string manualpath;     // GBK bytes, as in the file
    std::string dllfilename;    // GBK bytes; only carried
    std::int16_t tableback = 1; // only carried
    std::int16_t lowtime = 10;  // seconds left on one's clock that warn (a sound, a blink); 0 never
};

// The largest low-time warning the settings keep: an hour.
inline constexpr std::int16_t kMaxLowTime = 3600;

inline constexpr const char* kSettingsName = "ZUVuzuviraDaru"; // file name (+ ".ini") and section

// Where LoadSettings and SaveSettings look. The program uses SettingsPlaces::Current().
struct SettingsPlaces {
    std::string settingsFolder; // the folder of the settings file
    std::string programFolder;  // its parent holds the picture library's folder "style/"
    std::string saveFolder;     // the default of manualpath

    static SettingsPlaces Current();
};

// Reads the settings file. Without a readable file every value keeps what it had (the paths stay
// empty); with one, an empty manualpath becomes the save folder and an empty dllfilename the picture
// library beside the program folder.
void LoadSettings(TableSettings& settings, const SettingsPlaces& places);

// Writes the whole file; when it cannot be written the user is told, in a box with this title, and the
// values stay as they are. True when the file was written.
bool SaveSettings(const TableSettings& settings, const SettingsPlaces& places, const QString& title);

// Plays one of the table's waves (501..504) when the "sound" setting is on.
void PlayTableSound(const TableSettings& settings, int waveId);

// The folder as a path to use, and a chosen folder as the file's text.
QString SettingsText(const std::string& gbk);
std::string SettingsBytes(const QString& text);

} // namespace tavlero
