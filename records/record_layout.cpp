/*
 * Holds the field order of the record file and of the index, written once for both directions. The
 * sequence of Transfer calls is the file format itself: moving, adding or removing one changes
 * what existing files mean. Only the counted lists split by direction, because storing checks a
 * size before writing it and loading checks a number after reading it. Nothing is returned;
 * failures stay in the archive for the caller to ask about.
 */
#include "records/record_layout.h"

#include <algorithm>
#include <limits>

namespace tavlero {
namespace {

// Never reserve more move entries ahead than a small game needs; the rest grows as data arrives.
constexpr std::size_t kReserveMoves = 256;

} // namespace

// kMoveEntryBytes has to match the stored size of these seven fields, since SerializeRecord uses
// it to judge whether a move count fits the file.
void SerializeMoveEntry(RecordArchive& archive, MoveRecord& move) {
    archive.Transfer(move.routeIndex);
    archive.Transfer(move.side);
    archive.Transfer(move.pieceKind);
    archive.Transfer(move.from);
    archive.Transfer(move.to);
    archive.Transfer(move.moveNumber);
    archive.Transfer(move.clock);
}

void SerializeRecord(RecordArchive& archive, GameRecord& record) {
    // Not checked here: the version stays in the record even when a later field fails, and
    // ReadRecord looks at it before the archive's error.
    archive.Transfer(record.version);
    archive.Transfer(record.subtype);
    archive.TransferString(record.names[0]);
    archive.TransferString(record.names[1]);
    archive.Transfer(record.saverSeat);
    archive.Transfer(record.tickStamp);

    // Storing refuses a bad count before it goes out, but the fields above are already written, so
    // the caller has to discard the output, as WriteRecordFile does.
    if (archive.IsStoring() && (record.seatCount < 0 || record.seatCount > kMaxRecordSeats)) {
        archive.Fail(RecordError::kTooLarge);
        return;
    }
    archive.Transfer(record.seatCount);
    // After a failed read seatCount still holds its earlier value, which says nothing about the
    // file.
    if (!archive.Good()) {
        return;
    }
    // The loop below uses this count to index userIds and sides, so it must be within range before
    // the first pass.
    if (record.seatCount < 0 || record.seatCount > kMaxRecordSeats) {
        archive.Fail(RecordError::kSeatCount);
        return;
    }
    for (int i = 0; i < record.seatCount; ++i) {
        archive.Transfer(record.userIds[static_cast<std::size_t>(i)]);
        archive.Transfer(record.sides[static_cast<std::size_t>(i)]);
    }

    archive.Transfer(record.bottomSide);
    archive.Transfer(record.firstMoveSide);
    archive.Transfer(record.turnSide);
    archive.Transfer(record.takeBackCounts[0]);
    archive.Transfer(record.takeBackCounts[1]);
    archive.Transfer(record.totalTime);
    archive.Transfer(record.moveTime);
    archive.Transfer(record.moveAllowance);

    if (archive.IsStoring()) {
        // The count is stored in a signed 16-bit field, so 32767 moves are the most it can hold.
        // One more would be written as -32768, which loading refuses.
        if (record.moves.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
            archive.Fail(RecordError::kTooLarge);
            return;
        }
        auto count = static_cast<std::int16_t>(record.moves.size());
        archive.Transfer(count);
        for (MoveRecord& move : record.moves) {
            SerializeMoveEntry(archive, move);
        }
        return;
    }

    std::int16_t count = 0;
    archive.Transfer(count);
    if (!archive.Good()) {
        return;
    }
    if (count < 0) {
        archive.Fail(RecordError::kMoveCount);
        return;
    }
    const std::int64_t remaining = archive.Remaining();
    // Multiplied in 64 bits, so a large count cannot overflow. Too many bytes pass here and are
    // caught by ReadRecord once the moves are in. A sequential device gives -1, and then the loop
    // stops where the data ends.
    if (remaining >= 0 && static_cast<std::int64_t>(count) * kMoveEntryBytes > remaining) {
        archive.Fail(RecordError::kMoveCount);
        return;
    }
    record.moves.clear();
    // A count of 20 reserves 20 entries, a count of 30000 only 256.
    record.moves.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), kReserveMoves));
    for (int i = 0; i < count && archive.Good(); ++i) {
        MoveRecord move;
        SerializeMoveEntry(archive, move);
        // An entry cut off in the middle is not kept.
        if (archive.Good()) {
            record.moves.push_back(move);
        }
    }
}

// More lenient than the record when loading: the count is not compared with the bytes left, and
// the entries read before a failure stay in the list. A negative count gives an empty list without
// an error.
void SerializeIndex(RecordArchive& archive, std::vector<ResumeEntry>& entries) {
    if (archive.IsStoring()) {
        if (entries.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
            archive.Fail(RecordError::kTooLarge);
            return;
        }
        auto count = static_cast<std::int16_t>(entries.size());
        archive.Transfer(count);
        for (ResumeEntry& entry : entries) {
            archive.Transfer(entry.entryKind);
            archive.Transfer(entry.seatCount);
            // The path goes through TransferText because it must read back exactly to find the
            // file; displayName is already held as GBK bytes.
            archive.TransferText(entry.recordPath);
            archive.TransferString(entry.displayName);
            archive.Transfer(entry.version);
        }
        return;
    }

    // Happens before the count is read, so the old contents are gone even when the data ends at
    // once.
    entries.clear();
    std::int16_t count = 0;
    archive.Transfer(count);
    for (int i = 0; i < count && archive.Good(); ++i) {
        ResumeEntry entry;
        archive.Transfer(entry.entryKind);
        archive.Transfer(entry.seatCount);
        archive.TransferText(entry.recordPath);
        archive.TransferString(entry.displayName);
        archive.Transfer(entry.version);
        // An entry of another version is read whole and left out, so the next rewrite drops it.
        if (archive.Good() && entry.version == kRecordVersion) {
            entries.push_back(std::move(entry));
        }
    }
}

} // namespace tavlero
