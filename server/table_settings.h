#pragma once
// What a table plays with: the clock settings, the take-back limit and the first mover that 606 carries
// (the client's defaults unless a settings file says otherwise), and the counts after which the server
// declares a draw. One file gives defaults for every table and overrides per table number:
//
//   [default]
//   total_time=1800        seconds each player has for the game
//   move_time=60           seconds for one move
//   move_allowance=10      seconds given back per move
//   takeback_limit=5
//   first_move_seat=0
//   no_capture_moves=60    moves of each side without a capture: draw
//   king_only_moves=25     moves of each side with only kings moved and no capture: draw
//   total_moves=200        moves of each side: draw
//   [table_7]
//   total_time=600
//
// Unknown sections or keys and values out of range refuse the whole file.

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace tavlero::server {

struct CountedDrawLimits {
    std::int16_t noCaptureMoves = 60;
    std::int16_t kingOnlyMoves = 25;
    std::int16_t totalMoves = 200;

    bool operator==(const CountedDrawLimits&) const = default;
};

struct TableSettings {
    std::int16_t TotalTime = 1800;
    std::int16_t MoveTime = 60;
    std::int16_t MoveAllowance = 10;
    std::int16_t TakeBackLimit = 5;
    std::int16_t secondLimit = 0; // sent along; the client stores it without using it
    std::int16_t firstMoveSeat = 0;
    CountedDrawLimits draws;

    bool operator==(const TableSettings&) const = default;
};

class TableSettingsBook {
public:
    TableSettingsBook() = default;
    explicit TableSettingsBook(TableSettings defaults) : m_defaults(defaults) {}

    const TableSettings& For(std::int16_t table) const;
    void Set(std::int16_t table, const TableSettings& settings) { m_tables[table] = settings; }
    const TableSettings& Defaults() const { return m_defaults; }

    // nullopt with `error` naming the file, section and key that were refused.
    static std::optional<TableSettingsBook> Load(const QString& path, QString* error);

private:
    TableSettings m_defaults;
    std::map<std::int16_t, TableSettings> m_tables;
};

} // namespace tavlero::server
