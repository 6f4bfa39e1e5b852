// tavlero-engine-tables [--board 10|8] [--out FOLDER]
// Works out the engine's endgame tables of every position of up to four pieces and writes them to
// FOLDER/endgame-10x10.tbl (or -8x8); one line on standard output: the file, its values, the time.
#include "cli/standard_options.h"
#include "engine/endgame_build.h"
#include "engine/endgame_file.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kProgram = "tavlero-engine-tables";
constexpr const char* kUsage =
    "Usage: tavlero-engine-tables [--board 10|8] [--out FOLDER]\n"
    "Works out the engine's endgame tables (every position of up to four pieces: won, drawn or lost,\n"
    "and in how many plies) and writes them to FOLDER/endgame-10x10.tbl or endgame-8x8.tbl, where the\n"
    "engine finds them when FOLDER is its program's folder or TAVLERO_ENGINE_TABLES names it.\n"
    "\n"
    "Options:\n"
    "  --board 10|8   the board (default 10)\n"
    "  --out FOLDER   where the file goes (default the current folder)\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n";

// Builds the tables of board type G in memory, then writes them in one go; the result is the
// program's exit code, 1 if the file could not be written.
template <class G> int Write(const std::filesystem::path& folder) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint8_t> values = tavlero::engine::BuildEndgameTables<G>();
    // The time is taken before the file is written, so it covers the building alone.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::filesystem::path path = folder / tavlero::engine::TableFileName<G>();
    if (!tavlero::engine::WriteTableFile<G>(path, values)) {
        std::fprintf(stderr, "%s: cannot write %s\n", kProgram, path.c_str());
        return 1;
    }
    std::printf("%s: %zu values in %.2f s\n", path.c_str(), values.size(), seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A value here means that help or the version was asked for and answered, and it is the exit
    // code to end with.
    if (const auto code = tavlero::cli::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *code;
    }
    int board = 10;
    std::filesystem::path folder = ".";
    for (int i = 1; i < argc; ++i) {
        // An option counts only if a value follows it. A final `--board` with nothing after it
        // falls through to the last branch, whose message covers both cases.
        if (std::strcmp(argv[i], "--board") == 0 && i + 1 < argc) {
            const std::string value = argv[++i];
            // Comparing the text itself refuses forms such as "010" or "8x", and leaves std::stoi
            // only two inputs, both of which it can convert.
            if (value != "10" && value != "8") {
                return tavlero::cli::RefuseUsage(kProgram, "--board is 10 or 8", kUsage);
            }
            board = std::stoi(value);
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else {
            return tavlero::cli::RefuseUsage(kProgram, "unknown option, or an option without its value: " +
                                                           std::string(argv[i]),
                                             kUsage);
        }
    }
    // The board size is known only at run time but is a type to the table code, so both versions
    // are compiled and one is picked here.
    return board == 10 ? Write<tavlero::bits::Board10>(folder) : Write<tavlero::bits::Board8>(folder);
}
