/*
 * Loads and saves a table's preferences through one profile file and converts its paths between Qt
 * strings and the bytes the file holds. LoadSettings and SaveSettings use the same folder, name
 * and keys, so what one writes the other finds again. Paths stay in file bytes inside
 * TableSettings, and SettingsText and SettingsBytes convert them at the edges. Nothing is kept
 * here between calls: the caller owns the settings and passes them in.
 */
#include "skin/settings.h"

#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "platform/table_context.h"
#include "skin/folders.h"
#include "skin/ini_file.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace tavlero {

namespace {
// Marks a value GBK cannot hold, stored as UTF-8 behind it. GBK text never starts with these bytes
// followed by valid UTF-8 in practice, and a value without them reads as GBK exactly as before.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
} // namespace

QString SettingsText(const std::string& bytes) {
    // The mark is dropped before decoding. Text without it, an empty one included, goes through
    // FromGbk whole.
    if (bytes.starts_with(kUtf8Mark)) {
        return QString::fromUtf8(bytes.data() + kUtf8Mark.size(),
                                 static_cast<qsizetype>(bytes.size() - kUtf8Mark.size()));
    }
    return FromGbk(bytes);
}

std::string SettingsBytes(const QString& text) {
    if (std::optional<std::string> gbk = ToGbkExact(text)) {
        return *gbk;
    }
    return std::string(kUtf8Mark) + text.toUtf8().toStdString();
}

SettingsPlaces SettingsPlaces::Current() {
    return {UserConfigFolder(), ProgramFolder(), UserDataFolder()};
}

void LoadSettings(TableSettings& s, const SettingsPlaces& places) {
    CIniFile file;
    file.SetPath(places.settingsFolder);
    file.SetFileName(kSettingsName);
    if (!file.OpenRead()) {
        return;
    }
    const char* section = kSettingsName;
    // The flag and the number are scratch values, copied into the settings only after a successful
    // read, so a key that is not read leaves its field as it was.
    bool flag = false;
    if (file.ReadBool(section, "sound", flag)) {
        s.sound = flag;
    }
    if (file.ReadBool(section, "showontop", flag)) {
        s.showontop = flag;
    }
    if (file.ReadBool(section, "shownumber", flag)) {
        s.shownumber = flag;
    }
    std::int32_t number = 0;
    if (file.ReadInt(section, "savetype", number)) {
        s.savetype = static_cast<std::int16_t>(number);
    }
    file.ReadString(section, "manualpath", s.manualpath);
    file.ReadString(section, "dllfilename", s.dllfilename);
    if (file.ReadInt(section, "tableback", number)) {
        s.tableback = static_cast<std::int16_t>(number);
    }
    // Anyone may edit the file: a value out of range keeps the warning within what makes sense.
    if (file.ReadInt(section, "lowtime", number)) {
        s.lowtime = static_cast<std::int16_t>(std::clamp<std::int32_t>(number, 0, kMaxLowTime));
    }
    if (s.manualpath.empty()) {
        // Folder names come in the file system's encoding, so they are decoded to a QString first
        // and then encoded as settings text.
        s.manualpath = SettingsBytes(QFile::decodeName(QByteArray::fromStdString(places.saveFolder)));
    }
    if (s.dllfilename.empty()) {
        s.dllfilename =
            SettingsBytes(QFile::decodeName(QByteArray::fromStdString(ParentFolder(places.programFolder)))) +
            "style/picture1.dll";
    }
    file.Close();
}

bool SaveSettings(const TableSettings& s, const SettingsPlaces& places, const QString& title) {
    // The config folder may not exist yet on a fresh account.
    QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(places.settingsFolder)));
    CIniFile file;
    file.SetPath(places.settingsFolder);
    file.SetFileName(kSettingsName);
    bool written = file.OpenWrite();
    if (written) {
        // The chain stops at the first failed write, but the file is closed either way.
        written = file.WriteSection(kSettingsName) && file.WriteBool("sound", s.sound != 0) &&
                  file.WriteBool("showontop", s.showontop != 0) &&
                  file.WriteBool("shownumber", s.shownumber != 0) && file.WriteInt("savetype", s.savetype) &&
                  file.WriteString("manualpath", s.manualpath) &&
                  file.WriteString("dllfilename", s.dllfilename) && file.WriteInt("tableback", s.tableback) &&
                  file.WriteInt("lowtime", s.lowtime);
        file.Close();
        // Committed is asked only after Close, and successful writes alone do not count as saved.
        written = written && file.Committed();
    }
    if (!written) {
        const QString folder = QFile::decodeName(QByteArray::fromStdString(places.settingsFolder));
        CurrentTable().GetPrompter().messageBox(QString::fromUtf8(" 文件(%1)无法保存 ！").arg(folder), title,
                                                platform::MessageIcon::Warning);
    }
    return written;
}

void PlayTableSound(const TableSettings& settings, int waveId) {
    if (settings.sound == 0) {
        return;
    }
    // Without a sound service the call does nothing.
    if (platform::Sound* sound = CurrentTable().Services().sound) {
        sound->play(waveId);
    }
}

} // namespace tavlero
