/*
 * Reads an INI file into a book of default settings and per-table overrides, and answers lookups
 * from it. Load applies the default section first, then gives each table section a copy of the
 * result, in which ReadSection overwrites what that section names. The rows of kKeys drive both
 * the range checks and where a value is stored. The first refusal ends the load with no book at
 * all.
 */
#include "server/table_settings.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <array>

namespace tavlero::server {

namespace {

// One accepted key with its inclusive range and its target. Each row of kKeys sets exactly one of
// the two member pointers, as ReadSection follows `limit` whenever `field` is null. No `high` may
// pass 32767, or the cast to int16 would change the value.
struct Key {
    const char* name;
    int low;
    int high;
    std::int16_t TableSettings::*field = nullptr;
    std::int16_t CountedDrawLimits::*limit = nullptr;
};

// The clients give a move at most MoveTime - 30 seconds when they restore one, so the move time must
// leave room for that.
const std::array<Key, 8> kKeys{{
    {"total_time", 60, 32767, &TableSettings::TotalTime},
    {"move_time", 31, 32767, &TableSettings::MoveTime},
    {"move_allowance", 0, 3600, &TableSettings::MoveAllowance},
    {"takeback_limit", 0, 1000, &TableSettings::TakeBackLimit},
    {"first_move_seat", 0, 1, &TableSettings::firstMoveSeat},
    {"no_capture_moves", 1, 800, nullptr, &CountedDrawLimits::noCaptureMoves},
    {"king_only_moves", 1, 800, nullptr, &CountedDrawLimits::kingOnlyMoves},
    // Every move of a game goes into one restore message: 800 moves of each side still fit.
    {"total_moves", 1, 800, nullptr, &CountedDrawLimits::totalMoves},
}};

// Overwrites only the keys present, so `settings` must arrive holding the values to inherit. After
// a failure it may be partly changed, and Load then drops it. The group is left again on both ways
// out of the key loop, since Load goes on to list groups and keys from the root.
bool ReadSection(QSettings& ini, const QString& section, TableSettings& settings, const QString& path,
                 QString* error) {
    ini.beginGroup(section);
    const QStringList keys = ini.childKeys();
    for (const QString& name : keys) {
        const Key* key = nullptr;
        for (const Key& k : kKeys) {
            if (name == QLatin1String(k.name)) {
                key = &k;
            }
        }
        bool ok = false;
        const int value = ini.value(name).toString().trimmed().toInt(&ok);
        // The null test comes first because the range tests read through `key`.
        if (key == nullptr || !ok || value < key->low || value > key->high) {
            if (error != nullptr) {
                *error = key == nullptr ? QStringLiteral("%1: [%2] unknown key %3").arg(path, section, name)
                                        : QStringLiteral("%1: [%2] %3 must be a number from %4 to %5")
                                              .arg(path, section, name)
                                              .arg(key->low)
                                              .arg(key->high);
            }
            ini.endGroup();
            return false;
        }
        if (key->field != nullptr) {
            settings.*(key->field) = static_cast<std::int16_t>(value);
        } else {
            settings.draws.*(key->limit) = static_cast<std::int16_t>(value);
        }
    }
    ini.endGroup();
    // Checked on the merged values once the whole section is in, so file order does not matter:
    // with a default move_time of 60, a table that sets only move_allowance=90 is refused.
    if (settings.MoveAllowance > settings.MoveTime) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: [%2] move_allowance is above move_time").arg(path, section);
        }
        return false;
    }
    return true;
}

} // namespace

const TableSettings& TableSettingsBook::For(std::int16_t table) const {
    const auto it = m_tables.find(table);
    return it != m_tables.end() ? it->second : m_defaults;
}

std::optional<TableSettingsBook> TableSettingsBook::Load(const QString& path, QString* error) {
    // QSettings takes a missing file for an empty one without an error, which would pass as plain
    // defaults.
    if (!QFile::exists(path)) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: no such file").arg(path);
        }
        return std::nullopt;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: not a settings file").arg(path);
        }
        return std::nullopt;
    }
    TableSettingsBook book;
    if (!ReadSection(ini, QStringLiteral("default"), book.m_defaults, path, error)) {
        return std::nullopt;
    }
    for (const QString& group : ini.childGroups()) {
        if (group == QLatin1String("default")) {
            continue;
        }
        bool ok = false;
        // The prefix is 6 characters long, so table_7 leaves 7. The range test below must precede
        // the cast to int16, where 40000 would become -25536.
        const int table = group.startsWith(QLatin1String("table_")) ? group.mid(6).toInt(&ok) : -1;
        if (!ok || table < 0 || table > 32767) {
            if (error != nullptr) {
                *error = QStringLiteral("%1: unknown section [%2]").arg(path, group);
            }
            return std::nullopt;
        }
        TableSettings settings = book.m_defaults;
        if (!ReadSection(ini, group, settings, path, error)) {
            return std::nullopt;
        }
        book.m_tables[static_cast<std::int16_t>(table)] = settings;
    }
    // Keys outside any section land in the General group.
    if (!ini.childKeys().isEmpty()) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: keys outside a section").arg(path);
        }
        return std::nullopt;
    }
    return book;
}

} // namespace tavlero::server
