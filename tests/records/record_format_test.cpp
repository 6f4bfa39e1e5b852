// The two file layouts byte for byte, against vectors assembled by hand.

#include "byte_builder.h"
#include "platform/gbk.h"
#include "records/record_archive.h"
#include "records/record_file.h"
#include "records/record_layout.h"
#include "sequential_reader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::Bytes;

const std::string kWhiteGbk = "\xB0\xD7\xB7\xBD"; // 白方

// The same game as SampleBytes, once as a structure and once as bytes. The two must be changed
// together, since tests compare them in both directions.
GameRecord SampleRecord() {
    GameRecord r;
    r.subtype = 1;
    r.names = {kWhiteGbk, "abc"};
    r.saverSeat = 0;
    // Four different bytes make the byte order visible: the file holds 78 56 34 12.
    r.tickStamp = 0x12345678;
    r.seatCount = 2;
    r.userIds = {1001, 1002};
    r.sides = {0, 1};
    r.bottomSide = 0;
    r.firstMoveSide = 0;
    r.turnSide = 1;
    r.takeBackCounts = {2, 0};
    r.totalTime = 1200;
    r.moveTime = 60;
    r.moveAllowance = 10;
    MoveRecord m;
    m.routeIndex = 3;
    m.side = 0;
    m.pieceKind = 6;
    m.from = 32;
    m.to = 28;
    m.moveNumber = 1;
    m.clock = 7;
    r.moves = {m};
    return r;
}

// Assembled without the writer, so it can disagree with it. The names stand before the seat count,
// and each seat then gives its id followed by its side: 1001 with 0, 1002 with 1. The two
// take-back counts come after the three side fields, and the number of moves stands directly
// before the first move entry.
QByteArray SampleBytes() {
    return Bytes()
        .version11()
        .i16(1)
        .str(kWhiteGbk)
        .str("abc")
        .i16(0)
        .raw({0x78, 0x56, 0x34, 0x12})
        .i16(2)
        .i32(1001)
        .i16(0)
        .i32(1002)
        .i16(1)
        .i16(0)
        .i16(0)
        .i16(1)
        .i16(2)
        .i16(0)
        .i16(1200)
        .i16(60)
        .i16(10)
        .i16(1)
        // route index, side, piece kind, from, to, move number, clock
        .raw({0x03, 0x00, 0x00, 0x00, 0x06, 0x00, 0x20, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x01, 0x00,
              0x07, 0x00});
}

QByteArray Written(const GameRecord& record) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // EXPECT notes a failed write and still lets the helper return, which ASSERT could not do in a
    // function with a return value.
    EXPECT_TRUE(WriteRecord(buffer, record));
    return buffer.data();
}

// Hands back the whole result instead of checking it, because several tests are after the error.
RecordResult<GameRecord> Read(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadRecord(buffer);
}

QByteArray StoredString(const std::string& s) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordArchive archive(buffer, RecordArchive::Direction::Store);
    // TransferString serves both directions and takes a string it may change, so the constant
    // argument has to be copied.
    std::string copy = s;
    archive.TransferString(copy);
    EXPECT_TRUE(archive.Good());
    return buffer.data();
}

std::optional<std::string> LoadedString(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    RecordArchive archive(buffer, RecordArchive::Direction::Load);
    std::string s;
    archive.TransferString(s);
    // The transfer returns nothing; a failure shows only in the archive's state. The empty
    // optional keeps a failed read apart from a string of length zero.
    if (!archive.Good()) {
        return std::nullopt;
    }
    return s;
}

TEST(RecordFormat, VersionIsTheDoubleOnePointOne) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordArchive archive(buffer, RecordArchive::Direction::Store);
    double v = kRecordVersion;
    archive.Transfer(v);
    // 1.1 has no exact binary form, so the bytes are compared, not a printed value: 9A, five times
    // 99, F1, 3F.
    EXPECT_EQ(buffer.data(), Bytes().version11().data());
}

TEST(RecordFormat, RecordIsWrittenFieldForFieldAndReadBack) {
    const GameRecord record = SampleRecord();
    EXPECT_EQ(Written(record).toHex(' '), SampleBytes().toHex(' '));

    // The reader gets the hand-made bytes, not the writer's output, so a mistake that both shared
    // could not cancel out.
    const RecordResult<GameRecord> back = Read(SampleBytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

TEST(RecordFormat, MoveEntryIsEighteenBytesInItsOwnOrder) {
    // The values expose width, sign and byte order: -2 and -1 need the sign kept, 0x01020304 has
    // four different bytes, and 300 does not fit in one. The entry starts with the route index,
    // unlike the structure, which starts with the squares.
    MoveRecord m{.from = -2,
                 .to = 0x01020304,
                 .side = 1,
                 .pieceKind = 1,
                 .routeIndex = 5,
                 .moveNumber = 300,
                 .clock = -1};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordArchive archive(buffer, RecordArchive::Direction::Store);
    SerializeMoveEntry(archive, m);
    const QByteArray expected = Bytes().i16(5).i16(1).i16(1).i32(-2).i32(0x01020304).i16(300).i16(-1);
    // 2+2+2+4+4+2+2 bytes make 18. The reader tests use the same constant to find the move count
    // from the end of a record.
    ASSERT_EQ(expected.size(), kMoveEntryBytes);
    EXPECT_EQ(buffer.data(), expected);
}

TEST(RecordFormat, RecordWithoutMovesRoundTrips) {
    GameRecord record = SampleRecord();
    record.moves.clear();
    // A seat count of 0 is valid. The ids and sides are cleared to match it, so the equality below
    // does not depend on values for seats that are not counted.
    record.seatCount = 0;
    record.userIds = {};
    record.sides = {};
    const RecordResult<GameRecord> back = Read(Written(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

TEST(RecordFormat, StringPrefixForms) {
    struct Case {
        std::size_t length;
        QByteArray prefix;
    };
    // One byte holds lengths up to 254, because FF announces a longer form. Then 16 bits hold 255
    // to 65533, so 255 is written FF FF 00. From 65534 on, the 16 bits read FFFF and a 32-bit
    // length follows. The cases sit on both sides of each border.
    const Case cases[] = {
        {0, Bytes().u8(0)},
        {254, Bytes().u8(0xFE)},
        {255, Bytes().u8(0xFF).raw({0xFF, 0x00})},
        {65533, Bytes().u8(0xFF).raw({0xFD, 0xFF})},
        // 65534 would read as the wide marker in 16 bits, so it takes the 32-bit form.
        {65534, Bytes().u8(0xFF).raw({0xFF, 0xFF}).i32(65534)},
        {70000, Bytes().u8(0xFF).raw({0xFF, 0xFF}).i32(70000)},
    };
    for (const Case& c : cases) {
        const std::string s(c.length, 'n');
        const QByteArray stored = StoredString(s);
        EXPECT_EQ(stored.left(c.prefix.size()).toHex(' '), c.prefix.toHex(' ')) << c.length;
        // The total size shows that nothing stands between prefix and text or after the text.
        EXPECT_EQ(stored.size(), c.prefix.size() + static_cast<qsizetype>(c.length)) << c.length;
        EXPECT_EQ(LoadedString(stored), s) << c.length;
    }
}

TEST(RecordFormat, WideStringIsReadAndConvertedToGbk) {
    // FF FEFF marks the wide form; then a plain length (2 code units) and UTF-16LE: 白 U+767D, A.
    const QByteArray bytes = Bytes().u8(0xFF).raw({0xFE, 0xFF}).u8(2).raw({0x7D, 0x76, 0x41, 0x00});
    // The length counts code units, so 2 stands for four bytes: 7D 76 becomes the GBK pair B0 D7,
    // and 41 00 becomes a single A.
    EXPECT_EQ(LoadedString(bytes), std::string("\xB0\xD7") + "A");
    // The wide form's own length may take the long forms too.
    Bytes longForm;
    // 2C 01 is 300 in little-endian order, announced by a second FF after the wide marker. The
    // loop then supplies 300 units, which are 600 bytes.
    longForm.u8(0xFF).raw({0xFE, 0xFF}).u8(0xFF).raw({0x2C, 0x01});
    for (int i = 0; i < 300; ++i) {
        longForm.raw({0x41, 0x00});
    }
    EXPECT_EQ(LoadedString(longForm), std::string(300, 'A'));
}

TEST(RecordFormat, WrongVersionIsRefused) {
    // The first value is the next double above 1.1, differing only in its lowest bit, so the
    // version is compared exactly, without a tolerance.
    for (const QByteArray& version :
         {Bytes().raw({0x9B, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F}).data(), // 1.1000000000000003
          Bytes().raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}).data()}) {                // 1.0
        QByteArray bytes = SampleBytes();
        // Only the eight version bytes change; the rest stays a good record, so nothing else can
        // cause the refusal.
        bytes.replace(0, 8, version);
        EXPECT_EQ(Read(bytes).error(), RecordError::kWrongVersion);
    }
}

TEST(RecordFormat, DamagedRecordsAreRefused) {
    const QByteArray good = SampleBytes();
    // Version 8, subtype 2, first name 5 (a length byte and four GBK bytes), second name 4,
    // saver's seat 2, tick stamp 4: the seat count stands at offset 25. A change to the sample's
    // names moves it.
    const qsizetype seatCountAt = 8 + 2 + 5 + 4 + 2 + 4;
    // Counted from the end: the sample has one move entry, and the two-byte count stands right
    // before it.
    const qsizetype moveCountAt = good.size() - kMoveEntryBytes - 2;
    struct Case {
        const char* what;
        QByteArray bytes;
        RecordError reason;
    };
    // Overwrites two bytes in a copy without changing its length, so every other field stays where
    // it was.
    auto with16 = [&](qsizetype at, std::int16_t v) {
        QByteArray b = good;
        b.replace(at, 2, Bytes().i16(v).data());
        return b;
    };
    // The move count is checked against the bytes left before the entries are read. A count of 2
    // needs 36 bytes where 18 remain, and a last entry cut by three leaves 15 of 18; both give
    // kMoveCount, not kEndsEarly. A count of 0 leaves the 18 bytes over, which gives
    // kTrailingBytes.
    const Case cases[] = {
        {"three seats", with16(seatCountAt, 3), RecordError::kSeatCount},
        {"negative seat count", with16(seatCountAt, -1), RecordError::kSeatCount},
        {"negative move count", with16(moveCountAt, -1), RecordError::kMoveCount},
        {"more moves than the file holds", with16(moveCountAt, 2), RecordError::kMoveCount},
        {"a name longer than the file",
         Bytes().version11().i16(1).u8(0xFF).raw({0xFF, 0xFF}).i32(-16).text("xx"), RecordError::kLengthPastEnd},
        {"a move count one short of the entries", with16(moveCountAt, 0), RecordError::kTrailingBytes},
        {"ends inside the version", good.left(5), RecordError::kEndsEarly},
        {"ends inside a move", good.left(good.size() - 3), RecordError::kMoveCount},
        {"empty", QByteArray(), RecordError::kEndsEarly},
    };
    for (const Case& c : cases) {
        const RecordResult<GameRecord> read = Read(c.bytes);
        // The error below has a meaning only for a refused result, so a record that was accepted
        // ends the test here.
        ASSERT_FALSE(read) << c.what;
        EXPECT_EQ(read.error(), c.reason) << c.what;
    }
}

TEST(RecordFormat, WriterRefusesWhatTheLayoutCannotHold) {
    GameRecord record = SampleRecord();
    record.seatCount = 3;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(WriteRecord(buffer, record));
}

TEST(RecordFormat, BytesAfterTheMovesMakeTheRecordUnreadable) {
    // A single zero byte is enough; it does not pass as padding.
    EXPECT_EQ(Read(SampleBytes() + QByteArray(1, '\0')).error(), RecordError::kTrailingBytes);
    EXPECT_EQ(Read(SampleBytes() + QByteArray("trailing")).error(), RecordError::kTrailingBytes);
    // From a pipe too, where the reader has already taken the trailing bytes into memory with the
    // record's own.
    test::SequentialReader trailing(SampleBytes() + QByteArray("trailing"), 64);
    EXPECT_EQ(ReadRecord(trailing).error(), RecordError::kTrailingBytes);
    // The same kind of device with nothing after the record, which shows that the refusal above
    // comes from the extra bytes and not from reading a pipe.
    test::SequentialReader exact(SampleBytes(), 64);
    EXPECT_TRUE(ReadRecord(exact));
}

// Index: count, then kind, seat count, path, name, version per entry.
QByteArray IndexEntry(const std::string& path, const std::string& name, bool version11 = true) {
    Bytes b;
    // The path comes before the display name in the file, and in this helper's arguments; Entry
    // below takes them the other way round.
    b.i16(1).i16(2).str(path).str(name);
    if (version11) {
        b.version11();
    } else {
        b.raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    }
    return b;
}

ResumeEntry Entry(const std::string& name, const std::string& path) {
    ResumeEntry e;
    e.displayName = name;
    e.recordPath = FromGbk(path);
    return e;
}

std::vector<ResumeEntry> ReadIndexBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The list starts with a stale entry, so a reader that appended instead of replacing would
    // fail every comparison.
    std::vector<ResumeEntry> out{Entry("stale", "/stale")};
    // Damaged and empty input also count as success here; the damage shows only in how many
    // entries come back.
    EXPECT_TRUE(ReadIndex(buffer, out));
    return out;
}

TEST(IndexFormat, EntriesAreWrittenInListOrderAndReadBack) {
    const std::vector<ResumeEntry> entries = {Entry("a_b_", "/d/a_b_240315_0905.dra"),
                                              Entry(kWhiteGbk, "/d/x.dra")};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteIndex(buffer, entries));
    const QByteArray expected = Bytes().i16(2).data() + IndexEntry("/d/a_b_240315_0905.dra", "a_b_") +
                                IndexEntry("/d/x.dra", kWhiteGbk);
    EXPECT_EQ(buffer.data().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(ReadIndexBytes(expected), entries);
}

TEST(IndexFormat, APathGbkCannotHoldIsStoredWideAndReadsBackAsItself) {
    const QString chinese = QStringLiteral("/home/张/对局/a.dra");
    const QString german = QStringLiteral("/home/jörg/Spiele/a.dra");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<ResumeEntry> entries(2);
    entries[0].recordPath = chinese;
    entries[1].recordPath = german;
    ASSERT_TRUE(WriteIndex(buffer, entries));
    const QByteArray bytes = buffer.data();
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(ToGbk(chinese)))) << "GBK, as before";
    // The length is given in code units and fits the one-byte form because the path is short. The
    // text after it takes twice as many bytes.
    QByteArray wide = Bytes().u8(0xFF).raw({0xFE, 0xFF}).u8(static_cast<std::uint8_t>(german.size())).data();
    wide.append(reinterpret_cast<const char*>(german.utf16()), german.size() * 2);
    EXPECT_TRUE(bytes.contains(wide)) << "the wide form: marker, length in code units, UTF-16LE";
    const std::vector<ResumeEntry> back = ReadIndexBytes(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].recordPath, chinese);
    EXPECT_EQ(back[1].recordPath, german);
}

TEST(IndexFormat, OtherVersionsAreDroppedAndDamageKeepsWhatWasRead) {
    // The entry of the other version stands in the middle, so dropping it must still consume its
    // fields for the third entry to be found.
    const QByteArray three = Bytes().i16(3).data() + IndexEntry("/p1", "one") +
                             IndexEntry("/p0", "old", false) + IndexEntry("/p2", "two");
    auto paths = [](const std::vector<ResumeEntry>& list) {
        std::vector<std::string> out;
        for (const auto& e : list) {
            out.push_back(e.recordPath.toStdString());
        }
        return out;
    };
    EXPECT_EQ(paths(ReadIndexBytes(three)), (std::vector<std::string>{"/p1", "/p2"}));
    // Cut inside the last entry, or a count larger than the file: the entries before stay.
    EXPECT_EQ(paths(ReadIndexBytes(three.left(three.size() - 3))), (std::vector<std::string>{"/p1"}));
    QByteArray overcounted = three;
    // The claimed 32000 entries are not refused outright: reading goes on until the bytes run out
    // and keeps what it has.
    overcounted.replace(0, 2, Bytes().i16(32000).data());
    EXPECT_EQ(paths(ReadIndexBytes(overcounted)), (std::vector<std::string>{"/p1", "/p2"}));
    // A negative count gives an empty list, as an empty file does; the stale entry goes in both
    // cases.
    EXPECT_TRUE(ReadIndexBytes(Bytes().i16(-5)).empty());
    EXPECT_TRUE(ReadIndexBytes(QByteArray()).empty());
}

} // namespace
} // namespace tavlero
