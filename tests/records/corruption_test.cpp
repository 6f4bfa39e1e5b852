// Every single-byte change and every truncation of a valid record and index either loads or is
// refused; nothing crashes, reads out of bounds (the fuzz build runs this under ASan) or loads a
// record the layout cannot hold.

#include "records/record_file.h"
#include "sequential_reader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

GameRecord Sample() {
    GameRecord r;
    r.subtype = 2;
    r.names = {"\xB0\xD7\xB7\xBD", std::string(255, 'n')}; // one short prefix and one long one
    r.saverSeat = 1;
    r.tickStamp = 99;
    r.userIds = {7, 8};
    r.sides = {1, 0};
    r.turnSide = 1;
    r.takeBackCounts = {0, 1};
    r.totalTime = 1200;
    r.moveTime = 60;
    r.moveAllowance = 10;
    for (int i = 0; i < 3; ++i) {
        r.moves.push_back(
            {.from = 22 + i, .to = 18 + i, .side = static_cast<std::int16_t>(i % 2), .pieceKind = 6});
    }
    return r;
}

QByteArray RecordBytes(const GameRecord& r) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteRecord(b, r));
    return b.data();
}

QByteArray IndexBytes(const std::vector<ResumeEntry>& entries) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteIndex(b, entries));
    return b.data();
}

// What a loaded record must satisfy whatever the bytes were; and a sequential read agrees.
void CheckRecord(const QByteArray& bytes, const char* what, qsizetype at) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const RecordResult<GameRecord> read = ReadRecord(buffer);
    // A pipe cannot tell how much is left, so the reason may differ; the outcome may not.
    test::SequentialReader pipe(bytes, 5);
    const RecordResult<GameRecord> piped = ReadRecord(pipe);
    ASSERT_EQ(piped.has_value(), read.has_value()) << what << " at " << at;
    if (!read) {
        return;
    }
    const GameRecord& loaded = *read;
    ASSERT_EQ(*piped, loaded);
    ASSERT_GE(loaded.seatCount, 0);
    ASSERT_LE(loaded.seatCount, kMaxRecordSeats);
    ASSERT_EQ(loaded.version, kRecordVersion);
    // What was loaded can be written again and reads back the same.
    QBuffer rewritten;
    rewritten.setData(RecordBytes(loaded));
    rewritten.open(QIODevice::ReadOnly);
    const RecordResult<GameRecord> again = ReadRecord(rewritten);
    ASSERT_TRUE(again);
    ASSERT_EQ(*again, loaded) << what << " at " << at;
}

void CheckIndex(const QByteArray& bytes, const char* what, qsizetype at) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<ResumeEntry> loaded;
    ReadIndex(buffer, loaded);
    test::SequentialReader pipe(bytes, 5);
    std::vector<ResumeEntry> piped;
    ReadIndex(pipe, piped);
    ASSERT_EQ(piped, loaded) << what << " at " << at;
    for (const ResumeEntry& e : loaded) {
        ASSERT_EQ(e.version, kRecordVersion);
    }
}

TEST(Corruption, EveryByteChangeAndTruncationOfARecord) {
    const QByteArray good = RecordBytes(Sample());
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray bytes = good;
        for (int v = 0; v < 256; ++v) {
            if (static_cast<char>(v) == good[at]) {
                continue;
            }
            bytes[at] = static_cast<char>(v);
            CheckRecord(bytes, "byte change", at);
        }
        CheckRecord(good.left(at), "truncation", at);
    }
}

TEST(Corruption, EveryByteChangeAndTruncationOfAnIndex) {
    std::vector<ResumeEntry> entries(3);
    entries[0].displayName = "a_b_";
    entries[0].recordPath = "/home/u/a_b_240315_0905.dra";
    entries[1].displayName = std::string(260, 'x');
    entries[1].recordPath = "/r.dra";
    entries[2].recordPath = "/z.dra";
    const QByteArray good = IndexBytes(entries);
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray bytes = good;
        for (int v = 0; v < 256; ++v) {
            if (static_cast<char>(v) == good[at]) {
                continue;
            }
            bytes[at] = static_cast<char>(v);
            CheckIndex(bytes, "byte change", at);
        }
        CheckIndex(good.left(at), "truncation", at);
    }
}

} // namespace
} // namespace tavlero
