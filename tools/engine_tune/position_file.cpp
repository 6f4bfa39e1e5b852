/*
 * Converts records to and from a fixed layout of 40 bytes, placed field by field so that neither
 * the compiler's padding nor the machine's byte order reaches the file. AppendRecords and
 * ReadRecords must agree on each offset: four 8-byte piece sets, four single bytes, then the
 * 4-byte game number.
 */
#include "tools/engine_tune/position_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace tavlero::engine_tune {

namespace {

constexpr std::size_t kRecordBytes = 40;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Lowest byte first: 0x0102 in two bytes is stored as 02 01.
void Put(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t Get(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // Widened before the shift, as a shift of up to 56 bits would not fit in an int.
        value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    }
    return value;
}

} // namespace

bool AppendRecords(const std::string& path, const std::vector<PositionRecord>& records) {
    const File file(std::fopen(path.c_str(), "ab"), &std::fclose);
    if (!file) {
        return false;
    }
    std::vector<std::uint8_t> bytes(records.size() * kRecordBytes);
    std::uint8_t* at = bytes.data();
    for (const PositionRecord& r : records) {
        Put(at, r.men[0], 8);
        Put(at + 8, r.men[1], 8);
        Put(at + 16, r.kings[0], 8);
        Put(at + 24, r.kings[1], 8);
        at[32] = r.side;
        at[33] = static_cast<std::uint8_t>(r.result);
        at[34] = r.lines;
        at[35] = 0;
        Put(at + 36, r.game, 4);
        at += kRecordBytes;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

bool ReadRecords(const std::string& path, int lines, std::vector<PositionRecord>& out) {
    const File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return false;
    }
    std::uint8_t at[kRecordBytes];
    // A partial record at the end gives a short read and ends the loop.
    while (std::fread(at, 1, kRecordBytes, file.get()) == kRecordBytes) {
        PositionRecord r;
        r.men[0] = Get(at, 8);
        r.men[1] = Get(at + 8, 8);
        r.kings[0] = Get(at + 16, 8);
        r.kings[1] = Get(at + 24, 8);
        r.side = at[32] != 0 ? 1 : 0;
        const auto result = static_cast<std::int8_t>(at[33]);
        // Whatever byte was stored, the result comes out as 1, 0 or -1, just as the side comes out
        // as 0 or 1.
        r.result = static_cast<std::int8_t>(result > 0 ? 1 : result < 0 ? -1 : 0);
        r.lines = at[34];
        r.game = static_cast<std::uint32_t>(Get(at + 36, 4));
        // Records are added after whatever `out` already holds.
        if (r.lines == lines) {
            out.push_back(r);
        }
    }
    return true;
}

} // namespace tavlero::engine_tune
