#pragma once
// The rest of the table the flow reaches: the game clock's settings, saving the game with the user's
// saving settings, the sound switch and the skin's title.

#include "records/game_record.h"
#include "records/resume_manager.h"
#include "table/ports/table_objects.h"
#include "model/flow_ports.h"

#include <optional>

namespace tavlero {

class TableContext;

class CTableServices final : public TablePort {
public:
    // The record manager works with these parts: the position whose moves a record holds, the
    // confirmation and the name dialog.
    CTableServices(TableContext& table, const TableObjects& objects, CResumeManager::Parts parts)
        : m_table(table), m_objects(objects), m_parts(std::move(parts)) {}

    void SetClockSettings(std::int16_t totalTime, std::int16_t moveTime, std::int16_t moveAllowance) override;
    void SaveGame(SaveMode mode) override;
    bool SoundOn() const override;
    QString SkinTitle() const override;

    // Reads a record file for a replay, with its user ids fitted to this table; nothing when the
    // record manager refused it (it has told the user why).
    std::optional<GameRecord> LoadRecord(const QString& path);

private:
    TableContext& m_table;
    TableObjects m_objects;
    CResumeManager::Parts m_parts;
};

} // namespace tavlero
