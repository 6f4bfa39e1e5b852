/*
 * Writes help, version and complaint texts through C streams and turns the outcome into an exit
 * status, with AnswerHelpOrVersion scanning the arguments and leaving the output to ShowUsage or
 * ShowVersion.
 */
#include "cli/standard_options.h"

#include <cstdio>
#include <string>

namespace tavlero::cli {
namespace {

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

} // namespace

std::string_view Version() {
    return TAVLERO_VERSION;
}

int ShowUsage(std::string_view usage) {
    Write(stdout, usage);
    // Buffered text may reach the system only at this flush, so its failure has to be seen before
    // the status is given.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int ShowVersion(std::string_view program) {
    Write(stdout, std::string(program) + ' ' + std::string(Version()) + '\n');
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage) {
    // Starts at 1 because argv[0] is the program's name. The first match decides: "--version
    // --help" prints the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            return ShowUsage(usage);
        }
        if (argument == "--version") {
            return ShowVersion(program);
        }
    }
    return std::nullopt;
}

int RefuseUsage(std::string_view program, std::string_view complaint, std::string_view usage) {
    if (!complaint.empty()) {
        Write(stderr, std::string(program) + ": " + std::string(complaint) + '\n');
    }
    Write(stderr, usage);
    return kUsageError;
}

} // namespace tavlero::cli
