// Files are replaced whole or not at all; the small naming and flattening helpers.

#include "records/flatten_moves.h"
#include "records/record_file.h"
#include "records/record_names.h"
#include "tests/support/failing_device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Writes and reads small records through real files and through devices that fail part-way,
// checking that a failure is reported and that the old file survives it. The remaining tests call
// the naming, time stamp and move flattening helpers directly, without files. Small builds a
// one-move record whose subtype tells two otherwise equal records apart, which shows whose bytes a
// file holds.
GameRecord Small(std::int16_t subtype) {
    GameRecord r;
    r.subtype = subtype;
    r.names = {"a", "b"};
    r.moves = {MoveRecord{.from = 32, .to = 28, .side = 0, .pieceKind = 6}};
    return r;
}

TEST(RecordFile, AFailedWriteLeavesTheOldFileAndNoLeftovers) {
    QTemporaryDir dir;
    const QString path = dir.filePath("game.dra");
    ASSERT_TRUE(WriteRecordFile(path, Small(1)));

    GameRecord unwritable = Small(2);
    unwritable.seatCount = 3; // refused half-way, after the names are out
    EXPECT_FALSE(WriteRecordFile(path, unwritable));
    // The writer does not create a missing folder; it reports failure.
    EXPECT_FALSE(WriteIndexFile(dir.filePath("missing/index.dat"), {}));

    const RecordResult<GameRecord> back = ReadRecordFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Small(1));
    // Hidden files are listed too, so a temporary file with a leading dot would also show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"game.dra"});
}

TEST(RecordFile, AWriterFailingPartWayReportsIt) {
    // The limits fall before the first byte, inside the eight-byte version and further into the
    // record.
    for (qint64 failAfter : {0, 5, 20, 40}) {
        test::FailingDevice device(QByteArray(), failAfter);
        device.open(QIODevice::WriteOnly);
        EXPECT_FALSE(WriteRecord(device, Small(1))) << failAfter;
    }
}

TEST(RecordFile, AReaderFailingPartWayRefuses) {
    QByteArray bytes;
    {
        // The inner block removes the folder once the bytes are in memory.
        QTemporaryDir dir;
        ASSERT_TRUE(WriteRecordFile(dir.filePath("g.dra"), Small(1)));
        QFile f(dir.filePath("g.dra"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // Starting at 8 leaves the version whole, and steps of 7 bring the failure to changing places
    // within the fields.
    for (qint64 failAfter = 8; failAfter < bytes.size(); failAfter += 7) {
        test::FailingDevice device(bytes, failAfter);
        device.open(QIODevice::ReadOnly);
        EXPECT_EQ(ReadRecord(device).error(), RecordError::kEndsEarly) << failAfter;
    }
}

TEST(RecordNames, StampPrefixAndPaths) {
    // The seconds are dropped, not rounded: 9:05:59 still gives 0905.
    EXPECT_EQ(MakeTimeStamp(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 59))), "240315_0905");
    EXPECT_EQ(MakeTimeStamp(QDateTime(QDate(2009, 12, 1), QTime(23, 0))), "091201_2300");
    const QString prefix = GamePrefix("甲", "乙");
    EXPECT_EQ(prefix, "甲_乙_");
    EXPECT_EQ(AutomaticRecordPath("/s/", prefix, "240315_0905"), "/s/甲_乙_240315_0905.dra");
    EXPECT_EQ(AutomaticRecordPath("/s/", "", "240315_0905"), "/s/240315_0905.dra");
    EXPECT_EQ(SuggestedRecordName(prefix, "240315_0905"), "甲_乙_240315_0905.dra");
    EXPECT_EQ(SuggestedSaveAsName(prefix), "甲_乙_.dra");
    EXPECT_EQ(FileNameSafe("a/b\\c\nd"), "a_b_c_d");
}

TEST(RecordNames, StampsReadBackIntoTheLastHundredYears) {
    EXPECT_EQ(TimeStampOfRecordName("a_b_240315_0905.dra"), QDateTime(QDate(2024, 3, 15), QTime(9, 5)));
    // An imported game of 1996 is named as if saved then; it is not a date eighty years ahead.
    EXPECT_EQ(TimeStampOfRecordName("a_b_960113_0000.dra"), QDateTime(QDate(1996, 1, 13), QTime(0, 0)));
    // A prefix without a stamp, as SuggestedSaveAsName makes it, gives an invalid date instead of
    // a guess.
    EXPECT_FALSE(TimeStampOfRecordName("a_b_.dra").isValid());
}

TEST(FlattenMoves, WireRecordsInNetworkOrder) {
    GameRecord r;
    r.moves = {
        MoveRecord{
            .from = 31, .to = 22, .side = 1, .pieceKind = 6, .routeIndex = 0, .moveNumber = 12, .clock = 7},
        MoveRecord{
            .from = -1, .to = 0x01020304, .side = 0, .pieceKind = 1, .routeIndex = 2, .moveNumber = 1}};
    std::array<std::uint8_t, 40> buffer{};
    // The filler shows that the two zero bytes after the piece kind are written, not left over.
    buffer.fill(0xEE);
    ASSERT_EQ(FlattenMoves(r, buffer), 40u);
    // Each record takes 20 bytes, big-endian: route index, side, piece kind, two zero bytes, from,
    // to, clock, move number. So 31 becomes 00 00 00 1F, and the clock comes before the move
    // number, the reverse of the order in the record file.
    const std::array<std::uint8_t, 40> expected = {
        0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00,
        0x00, 0x16, 0x00, 0x07, 0x00, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(buffer, expected);
    std::array<std::uint8_t, 30> small{};
    // Thirty bytes hold one record of 20; the other ten are too few for a second.
    EXPECT_EQ(FlattenMoves(r, small), 20u) << "only whole records";
}

} // namespace
} // namespace tavlero
