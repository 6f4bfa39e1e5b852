// tavlero-table: the draughts table client.
#include "cli/standard_options.h"
#include "shell/program/table_program.h"

#include <string>
#include <string_view>

namespace {

constexpr const char* kProgram = "tavlero-table";
constexpr const char* kUsage =
    "Usage: tavlero-table FILE.dra|FILE.pdn\n"
    "       tavlero-table -Embedding\n"
    "       tavlero-table /RegServer | /UnregServer\n"
    "The draughts table client.\n"
    "\n"
    "  FILE.dra      replay a saved game, without lobby or server\n"
    "  FILE.pdn      the same for the first game of a PDN file that starts from the opening\n"
    "  -Embedding    wait on the session bus for a lobby to set up a table (also -Automation)\n"
    "  /RegServer    register the table with the desktop for this user, then end (also -RegServer)\n"
    "  /UnregServer  remove that registration, then end (also -UnregServer)\n"
    "  --help        show this help and end\n"
    "  --version     show the version and end\n"
    "Qt's own options are given with one dash, as in -platform offscreen.\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before any window system is needed.
    if (const auto code = tavlero::cli::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *code;
    }
    // The table's own options begin with one dash or a slash, and a record comes from the desktop as a
    // full path: a word after two dashes is an option this program does not have.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.size() > 2 && argument.substr(0, 2) == "--") {
            return tavlero::cli::RefuseUsage(kProgram, "unknown option " + std::string(argument), kUsage);
        }
    }
    return tavlero::RunTableProgram(argc, argv);
}
