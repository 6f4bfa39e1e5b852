#pragma once
// The conventions every program of the project keeps on its command line:
//   --help      the usage on standard output, exit status 0
//   --version   "<program> <version>" on standard output, exit status 0
//   a wrong option or a wrong number of arguments: the complaint and the usage on standard error,
//   exit status 2
// A usage text begins with "Usage: <program> ..." and ends with a newline.

#include <optional>
#include <string_view>

namespace tavlero::cli {

inline constexpr int kUsageError = 2;

// The project's version, "MAJOR.MINOR".
std::string_view Version();

// The answers to --help and --version; both give the exit status (0, or 1 when the output failed).
int ShowUsage(std::string_view usage);
int ShowVersion(std::string_view program);

// For programs that read their arguments themselves: when one of them is "--help" or "--version",
// prints the answer and gives the exit status; otherwise nothing.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage);

// Prints "<program>: <complaint>" (when there is one) and the usage on standard error; returns 2.
int RefuseUsage(std::string_view program, std::string_view complaint, std::string_view usage);

} // namespace tavlero::cli
