#pragma once
// The rest of the table the flow reaches: the game clock's settings, saving the game with the user's
// saving settings, the sound switch and the skin's title.

#include "records/game_record.h"
#include "table/flow_ports.h"

#include <optional>

namespace tavlero {

class CDraughtsDiagram;
class TableContext;

class CTableServices final : public TablePort {
public:
    // The position model is the board's, whose moves a saved record holds.
    explicit CTableServices(TableContext& table, const CDraughtsDiagram* positionModel = nullptr)
        : m_table(table), m_position(positionModel) {}

    void SetClockSettings(std::int16_t totalTime, std::int16_t moveTime, std::int16_t moveAllowance) override;
    void SaveGame(SaveMode mode) override;
    bool SoundOn() const override;
    QString SkinTitle() const override;

    // Reads a record file for a replay, with its user ids fitted to this table; nothing when the
    // record manager refused it (it has told the user why).
    std::optional<GameRecord> LoadRecord(const QString& path);

private:
    // The record manager takes the moves from the table's CDraughtsDiagram slot, while the board keeps
    // its model in a slot of its own: until the two agree, the board's position is copied there before
    // each save, so no record goes without its moves.
    void SharePosition();

    TableContext& m_table;
    const CDraughtsDiagram* m_position;
};

} // namespace tavlero
