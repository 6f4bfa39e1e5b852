#pragma once
// The load benchmark across server processes: K tavlero-server programs share one database (a
// postgresql:// address, or a SQLite file), the tables spread over them.

#include <string>

namespace tavlero::bench {

struct ProcessModeOptions {
    int processes = 0; // 0: the mode is off
    std::string database;
};

// Takes --processes K and --db ADDRESS out of the arguments; false with `error` set when one is wrong.
bool TakeProcessModeOptions(int& argc, char** argv, ProcessModeOptions& options, std::string& error);

// Registers ServerLoadProcesses/N for the same N as the one-process benchmark.
void RegisterProcessMode(const ProcessModeOptions& options, int windowSeconds);

} // namespace tavlero::bench
