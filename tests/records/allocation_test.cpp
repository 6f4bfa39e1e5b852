// Lengths and counts in a file are claims, not sizes: a reader fed a few bytes that announce
// gigabytes must refuse them having allocated no more than the bytes it saw, also from a device
// that cannot tell its size in advance.

#include "byte_builder.h"
#include "records/record_file.h"
#include "sequential_reader.h"

#include <QBuffer>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

} // namespace

// Records the largest single request, not a total. A failed exchange reloads seen: if 500 is tried
// against 300 and another thread has stored 800 meanwhile, seen becomes 800 and the loop ends with
// 800 kept.
void* operator new(std::size_t size) {
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would be mistaken for exhaustion here, so an empty request
    // takes one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tavlero {
namespace {

using test::Bytes;
using test::SequentialReader;

// Watches requests from construction to destruction. Its state is global, so only one may live at
// a time.
class LargestAllocation {
public:
    LargestAllocation() {
        g_largest = 0;
        g_watching = true;
    }
    ~LargestAllocation() { g_watching = false; }
    std::size_t Bytes() const { return g_largest; }
};

constexpr std::size_t kModest = 256 * 1024;

TEST(ReaderAllocation, AnnouncedStringLengthIsNotAllocated) {
    // The length escapes from 0xFF through 0xFFFF to four bytes, little-endian 0xFFFFFFF0 or
    // 4294967280, with only three bytes of text behind it.
    const QByteArray huge =
        Bytes().version11().i16(1).u8(0xFF).raw({0xFF, 0xFF}).raw({0xF0, 0xFF, 0xFF, 0xFF}).text("abc");
    const QByteArray wide = Bytes()
                                .version11()
                                .i16(1)
                                .u8(0xFF)
                                .raw({0xFE, 0xFF})
                                .u8(0xFF)
                                .raw({0xFF, 0xFF})
                                .raw({0xF0, 0xFF, 0xFF, 0x7F});
    for (const QByteArray& bytes : {huge, wide}) {
        SequentialReader device(bytes);
        // Starts after the device exists, so that only the read is measured.
        LargestAllocation probe;
        EXPECT_EQ(ReadRecord(device).error(), RecordError::kEndsEarly);
        EXPECT_LT(probe.Bytes(), kModest);
    }
}

TEST(ReaderAllocation, AnnouncedMoveAndEntryCountsAreNotAllocated) {
    QByteArray record = Bytes().version11().i16(1).str("a").str("b").i16(0).i32(0).i16(0);
    // The last number announces 32767 moves and none follow. At 12 bytes or more each, reserving
    // them would take at least 393204 bytes, above the 262144 of kModest.
    record += Bytes().i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).i16(32767).data();
    QByteArray index = Bytes().i16(32767).i16(1).i16(2).data();
    {
        SequentialReader device(record);
        LargestAllocation probe;
        EXPECT_EQ(ReadRecord(device).error(), RecordError::kEndsEarly);
        EXPECT_LT(probe.Bytes(), kModest);
    }
    {
        SequentialReader device(index);
        std::vector<ResumeEntry> out;
        LargestAllocation probe;
        ReadIndex(device, out);
        EXPECT_TRUE(out.empty());
        EXPECT_LT(probe.Bytes(), kModest);
    }
}

TEST(ReaderAllocation, SequentialDeviceReadsWhatARandomAccessOneReads) {
    GameRecord record;
    // 300 does not fit a one-byte length and 70000 does not fit two bytes, so both longer prefixes
    // are exercised.
    record.names = {std::string(300, 'a'), std::string(70000, 'b')};
    record.moves.resize(40);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteRecord(buffer, record));
    SequentialReader device(buffer.data(), 7);
    const RecordResult<GameRecord> back = ReadRecord(device);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

} // namespace
} // namespace tavlero
