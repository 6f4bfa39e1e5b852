/*
 * Stores the values of a board's tables behind a 40-byte header and reads them back, refusing a
 * file that differs from what the running program would write. HeaderOf lays the fields out with
 * Put and ReadTableFile picks them up with Get at the same offsets, so the two change together.
 * Reading goes from the cheap checks to the dear ones: kind of file, header fields, length, and
 * last the values with their checksum. The folder and name functions only say where to look;
 * opening and judging a file is left to ReadTableFile.
 */
#include "engine/endgame_file.h"

#include "engine/endgame_index.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tavlero::engine {

namespace {

constexpr std::array<char, 8> kMagic{'T', 'V', 'L', 'T', 'B', 'L', '\r', '\n'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 40;

// Lowest byte first by shifting, whatever the byte order of the machine: 0x0102 in four bytes
// becomes 02 01 00 00. Bits above the given bytes are dropped.
void Put(std::array<unsigned char, kHeaderSize>& header, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        header[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}
std::uint64_t Get(const std::array<unsigned char, kHeaderSize>& header, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // The byte is widened to 64 bits before the shift; as an int it could not be shifted by 32
        // or more.
        value |= std::uint64_t{header[at + static_cast<std::size_t>(i)]} << (8 * i);
    }
    return value;
}

// Eight bytes at a time, each word mixed in by a multiply; the tail byte by byte.
std::uint64_t Checksum(const std::vector<std::uint8_t>& values) {
    std::uint64_t h = 0x6A09E667F3BCC909ULL ^ values.size();
    std::size_t i = 0;
    for (; i + 8 <= values.size(); i += 8) {
        std::uint64_t word = 0;
        // A copy, since the bytes of a vector may not be read through a pointer to a wider type.
        std::memcpy(&word, values.data() + i, 8);
        h = ((h ^ word) * 0x9E3779B97F4A7C15ULL);
        // A multiply carries a difference only towards the high bits; this brings it back down for
        // the next word.
        h ^= h >> 29;
    }
    // At most seven bytes are left: of 20 values, two words are taken above and four bytes here.
    for (; i < values.size(); ++i) {
        h = (h ^ values[i]) * 0x100000001B3ULL;
    }
    return h ^ (h >> 32);
}

// Bytes 20 to 23 are not written and stay 0 from the initialiser, which is what ReadTableFile
// demands of them.
template <class G> std::array<unsigned char, kHeaderSize> HeaderOf(const std::vector<std::uint8_t>& values) {
    std::array<unsigned char, kHeaderSize> header{};
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    Put(header, 8, kVersion, 4);
    Put(header, 12, static_cast<std::uint64_t>(G::kSquares), 4);
    Put(header, 16, static_cast<std::uint64_t>(kTablePieces), 4);
    Put(header, 24, values.size(), 8);
    Put(header, 32, Checksum(values), 8);
    return header;
}

} // namespace

const char* DescribeTableFileError(TableFileError error) {
    switch (error) {
    case TableFileError::kMissing:
        return "no such file";
    case TableFileError::kUnreadable:
        return "the file cannot be read";
    case TableFileError::kNotTables:
        return "not an endgame tables file";
    case TableFileError::kOtherFormat:
        return "tables of another format, board or size";
    case TableFileError::kWrongLength:
        return "the file is not as long as its header says";
    case TableFileError::kDamaged:
        return "the values do not match their checksum";
    }
    return "an unknown error";
}

template <class G> std::string TableFileName() {
    return "endgame-" + std::to_string(G::kLines) + "x" + std::to_string(G::kLines) + ".tbl";
}

template <class G> TableFileResult<std::vector<std::uint8_t>> ReadTableFile(const std::filesystem::path& path) {
    std::error_code ec;
    // A folder of that name, or a path that cannot be examined, also counts as missing, because
    // the call then gives false.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return TableFileError::kMissing;
    }
    // An error here is kept in ec and tested together with the stream, once the file has been
    // opened.
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, kHeaderSize> header{};
    if (ec || !in) {
        return TableFileError::kUnreadable;
    }
    // The length is tested first, so a file shorter than a header is turned away without a read.
    if (length < kHeaderSize || !in.read(reinterpret_cast<char*>(header.data()), kHeaderSize) ||
        std::memcmp(header.data(), kMagic.data(), kMagic.size()) != 0) {
        return TableFileError::kNotTables;
    }
    // Only a header naming exactly this board's tables is read on, so nothing the file says is
    // allocated.
    const std::size_t count = TableLayout<G>::Get().total;
    if (Get(header, 8, 4) != kVersion || Get(header, 12, 4) != static_cast<std::uint64_t>(G::kSquares) ||
        Get(header, 16, 4) != static_cast<std::uint64_t>(kTablePieces) || Get(header, 20, 4) != 0 ||
        Get(header, 24, 8) != count) {
        return TableFileError::kOtherFormat;
    }
    // Tested before the vector is made, so a file cut short or with bytes added costs no
    // allocation.
    if (length != kHeaderSize + count) {
        return TableFileError::kWrongLength;
    }
    std::vector<std::uint8_t> values(count);
    if (!in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count))) {
        return TableFileError::kUnreadable;
    }
    if (Get(header, 32, 8) != Checksum(values)) {
        return TableFileError::kDamaged;
    }
    return values;
}

// The number of values is not checked here: with any other count than the layout's total the file
// is written, but ReadTableFile refuses it as kOtherFormat.
template <class G> bool WriteTableFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& values) {
    std::filesystem::path temporary = path;
    // The suffix keeps it in the same folder, as a rename cannot move a file to another file
    // system.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const auto header = HeaderOf<G>(values);
        out.write(reinterpret_cast<const char*>(header.data()), kHeaderSize);
        out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size()));
        // A stream that failed stays failed, so this one test covers both writes as well as the
        // flush. Whatever stood at the path before is still untouched.
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

std::vector<std::filesystem::path> TableFolders() {
    // Set but empty: no file at all.
    if (const char* folder = std::getenv("TAVLERO_ENGINE_TABLES"); folder != nullptr) {
        // A folder named here replaces the ones below rather than joining them.
        return *folder == '\0' ? std::vector<std::filesystem::path>{} : std::vector{std::filesystem::path(folder)};
    }
    std::error_code ec;
    // Linux's link to the running program. Where it cannot be read there are no folders, and the
    // caller finds no file.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    // An installation keeps its data in share/ beside bin/; a build tree in share/ at its top, two
    // or three folders above its programs and tests.
    std::vector<std::filesystem::path> folders{program.parent_path()};
    // For /opt/a/b/bin/engine this gives /opt/a/b/bin, then share/tavlero in /opt/a/b, /opt/a and
    // /opt. It ends sooner once it has reached the root, which has no relative path.
    for (std::filesystem::path up = program.parent_path(); folders.size() < 4 && up.has_relative_path();) {
        up = up.parent_path();
        folders.push_back(up / "share" / "tavlero");
    }
    return folders;
}

// The template bodies are visible only in this file, so another board needs its own three lines
// here to link.
template std::string TableFileName<bits::Board10>();
template std::string TableFileName<bits::Board8>();
template TableFileResult<std::vector<std::uint8_t>> ReadTableFile<bits::Board10>(const std::filesystem::path&);
template TableFileResult<std::vector<std::uint8_t>> ReadTableFile<bits::Board8>(const std::filesystem::path&);
template bool WriteTableFile<bits::Board10>(const std::filesystem::path&, const std::vector<std::uint8_t>&);
template bool WriteTableFile<bits::Board8>(const std::filesystem::path&, const std::vector<std::uint8_t>&);

} // namespace tavlero::engine
