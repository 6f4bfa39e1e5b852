/*
 * Serves the clock, saving, sound and title requests from the table's shared objects. Saving and
 * loading each build a short-lived record manager from the current settings, so no saving state
 * stays here between calls.
 */
#include "table/ports/table_services.h"

#include "players/player_time_control.h"
#include "records/resume_manager.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"

namespace tavlero {

namespace {

// Evaluated for each save or load, so a changed save type or path counts from the next one.
RecordSaveSettings SaveSettingsOf(const TableSettings& settings) {
    return RecordSaveSettings{settings.savetype, SettingsText(settings.manualpath)};
}

} // namespace

void CTableServices::SetClockSettings(std::int16_t totalTime, std::int16_t moveTime,
                                      std::int16_t moveAllowance) {
    m_objects.clockSettings.SetTimes(totalTime, moveTime, moveAllowance);
}

void CTableServices::SaveGame(SaveMode mode) {
    CResumeManager(SaveSettingsOf(m_objects.settings), m_table, m_objects.players, m_objects.clockSettings, m_parts).SaveGame(mode);
}

bool CTableServices::SoundOn() const {
    // Any value but zero counts as on.
    return m_objects.settings.sound != 0;
}

QString CTableServices::SkinTitle() const {
    return TableTitle(m_objects.skin);
}

std::optional<GameRecord> CTableServices::LoadRecord(const QString& path) {
    RecordResult<GameRecord> loaded =
        CResumeManager(SaveSettingsOf(m_objects.settings), m_table, m_objects.players, m_objects.clockSettings, m_parts)
            .LoadRecord(path);
    // The reason for a refusal is dropped here; the caller only sees that there is no record.
    if (!loaded) {
        return std::nullopt;
    }
    // Moves the record out of the local result instead of copying it.
    return std::move(loaded).value();
}

} // namespace tavlero
