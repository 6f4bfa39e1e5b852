#pragma once
// The endgame tables file of one board, as `tavlero-engine-tables` writes it and the engine reads it:
//   0   8 bytes   "TVLTBL\r\n" (a file sent through a text conversion no longer matches)
//   8   u32       format version
//   12  u32       squares of the board
//   16  u32       most pieces of a table
//   20  u32       0
//   24  u64       number of values, which the board's layout fixes
//   32  u64       checksum of the values
//   40  the values (endgame_index.h), every material in the layout's order
// Numbers are little-endian. A file whose header does not match what this program would write for the
// board, of another length or with another checksum, is refused whole.
//
// The engine looks for it in the folder TAVLERO_ENGINE_TABLES names (nowhere when that is empty), or
// else beside the program and in share/tavlero of the three folders above it: ../share/tavlero is an
// installation's, and a build tree keeps it in share/tavlero at its top.

#include "errors/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavlero::engine {

enum class TableFileError : std::uint8_t {
    kMissing,     // no such file
    kUnreadable,  // it would not open or read
    kNotTables,   // another kind of file
    kOtherFormat, // another version of the format, or the tables of another board or size
    kWrongLength, // shorter or longer than its header says
    kDamaged,     // the values do not match their checksum
};
const char* DescribeTableFileError(TableFileError error);
template <class T> using TableFileResult = errors::Result<T, TableFileError>;

// The file name of board G's tables: "endgame-10x10.tbl", "endgame-8x8.tbl".
template <class G> std::string TableFileName();

// The values of board G's tables in `path`.
template <class G> TableFileResult<std::vector<std::uint8_t>> ReadTableFile(const std::filesystem::path& path);
// Writes the values beside `path` first and then renames them into place, so that a reader never sees
// half a file. False when it could not.
template <class G> bool WriteTableFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& values);

// Where the engine looks for a tables file, in order.
std::vector<std::filesystem::path> TableFolders();

} // namespace tavlero::engine
