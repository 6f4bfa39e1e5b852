#include "records/record_file.h"

#include "records/record_layout.h"

#include <QFile>
#include <QSaveFile>

namespace tavlero {
namespace {

template <typename Store> bool WriteWhole(const QString& path, Store store) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (!store(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Nothing stands after the last move entry: bytes left over mean a move count that was changed or a
// file that was appended to, and the moves read are not the game that was saved.
bool HasTrailingBytes(RecordArchive& archive) { return !archive.AtEnd(); }

} // namespace

RecordResult<GameRecord> ReadRecord(QIODevice& device) {
    GameRecord record;
    // Kept when the data ends before the version, so a stub of a file is unreadable, not old.
    record.version = kRecordVersion;
    RecordArchive archive(device, RecordArchive::Direction::Load);
    SerializeRecord(archive, record);
    // The version is the first field: a file of another version most likely has another layout too,
    // and its reader deserves the version message rather than a damaged-file refusal.
    if (record.version != kRecordVersion) {
        return RecordError::kWrongVersion;
    }
    if (!archive.Good()) {
        return archive.Error();
    }
    if (HasTrailingBytes(archive)) {
        return RecordError::kTrailingBytes;
    }
    return record;
}

RecordResult<GameRecord> ReadRecordFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return RecordError::kCannotOpen;
    }
    return ReadRecord(file);
}

bool WriteRecord(QIODevice& device, const GameRecord& record) {
    GameRecord copy = record;
    RecordArchive archive(device, RecordArchive::Direction::Store);
    SerializeRecord(archive, copy);
    return archive.Good();
}

bool WriteRecordFile(const QString& path, const GameRecord& record) {
    return WriteWhole(path, [&](QIODevice& device) { return WriteRecord(device, record); });
}

bool ReadIndex(QIODevice& device, std::vector<ResumeEntry>& out) {
    RecordArchive archive(device, RecordArchive::Direction::Load);
    SerializeIndex(archive, out);
    return true;
}

bool ReadIndexFile(const QString& path, std::vector<ResumeEntry>& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return ReadIndex(file, out);
}

bool WriteIndex(QIODevice& device, const std::vector<ResumeEntry>& entries) {
    std::vector<ResumeEntry> copy = entries;
    RecordArchive archive(device, RecordArchive::Direction::Store);
    SerializeIndex(archive, copy);
    return archive.Good();
}

bool WriteIndexFile(const QString& path, const std::vector<ResumeEntry>& entries) {
    return WriteWhole(path, [&](QIODevice& device) { return WriteIndex(device, entries); });
}

} // namespace tavlero
