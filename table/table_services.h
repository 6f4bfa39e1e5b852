#pragma once
// The rest of the table the flow reaches: the game clock's settings, saving the game with the user's
// saving settings, the sound switch and the skin's title.

#include "records/game_record.h"
#include "table/flow_ports.h"

#include <optional>

namespace tavlero {

class TableContext;

class CTableServices final : public TablePort {
public:
    // A saved record holds the moves of the table's position model (GetDiagram).
    explicit CTableServices(TableContext& table) : m_table(table) {}

    void SetClockSettings(std::int16_t totalTime, std::int16_t moveTime, std::int16_t moveAllowance) override;
    void SaveGame(SaveMode mode) override;
    bool SoundOn() const override;
    QString SkinTitle() const override;

    // Reads a record file for a replay, with its user ids fitted to this table; nothing when the
    // record manager refused it (it has told the user why).
    std::optional<GameRecord> LoadRecord(const QString& path);

private:
    TableContext& m_table;
};

} // namespace tavlero
