#pragma once
// Saving the game on the table as a record file, keeping the index of adjourned games, and reading
// both back. Instances are short-lived: each save or load makes one, uses it and drops it; the
// resume dialog keeps one while it is open.

#include "records/dialog_input.h"
#include "records/game_record.h"
#include "records/record_archive.h"
#include "records/record_file.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tavlero {

class CBaseDiagram;
class CPlayerManager;
class CPlayerTimeControl;
class TableContext;

// The two settings that steer saving, as the settings file holds them.
struct RecordSaveSettings {
    std::int16_t savetype = 1; // 1 save automatically, 2 ask, 3 (or anything else) do not save
    QString saveFolder;        // "manualpath"; empty means DefaultSaveFolder()
};

// Where records go when the user chose no folder: the user's data folder (the program folder is not
// writable once installed), the same folder the settings give an empty "manualpath". Created on
// demand; ends with '/'.
QString DefaultSaveFolder();

inline constexpr const char* kIndexFileName = "resumesChnManager.dat";

// The confirmation a finished game asks before it is saved ("保存" or "放弃"): true to save. Without
// one a plain question box asks.
using SaveConfirmer =
    std::function<bool(const QString& text, const QString& saveCaption, const QString& discardCaption)>;

// What the table lends the record manager: the position whose moves a saved record holds (none: a
// record without moves), the table's confirmation and the window of the name dialog.
struct ResumeParts {
    const CBaseDiagram* position = nullptr;
    SaveConfirmer confirmSave;
    CDialogInput::Presenter askName;
};

class CResumeManager {
public:
    using Parts = ResumeParts;

    // A record is made from the registry's seats and the clock settings (and the parts' position).
    CResumeManager(const RecordSaveSettings& settings, TableContext& table, CPlayerManager& players,
                   const CPlayerTimeControl& clockSettings, ResumeParts parts = ResumeParts());
    CResumeManager(const CResumeManager&) = delete;
    CResumeManager& operator=(const CResumeManager&) = delete;
    virtual ~CResumeManager();

    // Builds a record from the live table and stores it as the mode says; nothing outside playing
    // and game over.
    void SaveGame(SaveMode mode);
    // Reads a record and fits its user ids to this table; a refusal is logged with its reason. A ".pdn"
    // path gives the record of its first game a record can hold.
    RecordResult<GameRecord> LoadRecord(const QString& path);

    void LoadIndex();
    void RemoveEntry(const ResumeEntry& entry);
    // The game prefix "local_next_"; with ask, the name the user typed, asked again while empty.
    QString MakeGameName(bool ask);

    static void SerializeRecord(RecordArchive& archive, GameRecord& record);
    static void SerializeIndex(RecordArchive& archive, std::vector<ResumeEntry>& entries);

    // The record SaveGame would store now; nullopt (after "保存失败") when a seat it needs is empty.
    std::optional<GameRecord> BuildRecord();

    const std::vector<ResumeEntry>& Entries() const { return m_entries; }
    const QString& IndexPath() const { return m_indexPath; }
    const QString& SaveFolder() const { return m_saveFolder; }


private:
    void SaveAdjournedGame(GameRecord& record);
    void SaveFinishedGame(GameRecord& record);
    void SaveWithDialog(GameRecord& record, const QString& suggestedName);
    bool WriteIndexLocked(const std::function<void()>& change);
    QString AutomaticPath();
    void Tell(const QString& text);
    void Store(const QString& path, const GameRecord& record);

    TableContext& m_table;
    CPlayerManager& m_players;
    const CPlayerTimeControl& m_clockSettings;
    Parts m_parts;
    RecordSaveSettings m_settings;
    QString m_saveFolder;
    QString m_indexPath;
    std::vector<ResumeEntry> m_entries;
};

} // namespace tavlero
