// tavlero-perft [--board 10|8] [--fen FEN] [--bulk] DEPTH
// One line per depth d = 1..DEPTH on standard output: "d <routes> <distinct> <nodes-per-second>".
#include "cli/standard_options.h"
#include "rules/fen.h"
#include "rules/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kProgram = "tavlero-perft";
constexpr const char* kUsage =
    "Usage: tavlero-perft [--board 10|8] [--fen FEN] [--bulk] DEPTH\n"
    "Counts the move paths of the draughts move generator for every depth from 1 to DEPTH (1 to 30),\n"
    "one line per depth: depth, routes, distinct positions, routes per second.\n"
    "\n"
    "Options:\n"
    "  --board 10|8   the board (default 10)\n"
    "  --fen FEN      start from this position instead of the initial one\n"
    "  --bulk         count the last ply without playing it\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n";

// Hands back RefuseUsage's exit code, so that main can complain and leave in one return statement.
int Usage(const std::string& complaint = {}) {
    return tavlero::cli::RefuseUsage(kProgram, complaint, kUsage);
}

} // namespace

int main(int argc, char** argv) {
    if (const auto code = tavlero::cli::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *code;
    }
    int board = 10;
    const char* fen = nullptr;
    bool bulk = false;
    // Below zero means no DEPTH yet. Once it is set, a second plain argument falls through to the
    // refusal in the last branch.
    int depth = -1;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last fails this test and ends in the last
        // branch, whose message covers that case too.
        if (std::strcmp(argv[i], "--board") == 0 && i + 1 < argc) {
            board = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc) {
            fen = argv[++i];
        } else if (std::strcmp(argv[i], "--bulk") == 0) {
            bulk = true;
        } else if (depth < 0 && argv[i][0] != '-') {
            char* end = nullptr;
            const long value = std::strtol(argv[i], &end, 10);
            // The whole argument must be a number: "5x" stops at the x and is refused. An empty
            // argument passes the first test but reads as 0, which the range refuses.
            if (*end != '\0' || value < 1 || value > 30) {
                return Usage("DEPTH is a number from 1 to 30");
            }
            depth = static_cast<int>(value);
        } else {
            return Usage(argv[i][0] == '-'
                             ? "unknown option, or an option without its value: " + std::string(argv[i])
                             : "one DEPTH is needed");
        }
    }
    if (depth < 0) {
        return Usage("one DEPTH is needed");
    }
    // Text that is no number reads as 0 and is refused here, before a board is chosen. The FEN is
    // parsed only afterwards because it needs that board, whichever option came first.
    if (board != 10 && board != 8) {
        return Usage("--board takes 10 or 8");
    }
    const tavlero::Dimension& dim = board == 8 ? tavlero::Dimension8x8() : tavlero::Dimension10x10();
    tavlero::Snapshot start;
    int side = 0;
    if (fen != nullptr) {
        std::string error;
        const auto parsed = tavlero::ParseFen(fen, dim, &error);
        if (!parsed) {
            std::fprintf(stderr, "tavlero-perft: %s\n", error.c_str());
            return 2;
        }
        start = parsed->board;
        side = parsed->sideToMove;
    } else {
        dim.SetInitialPosition(start);
    }

    // Built once for the greatest depth and used again for each smaller one; each run starts from
    // the same position.
    tavlero::Perft perft(dim, depth);
    for (int d = 1; d <= depth; ++d) {
        const auto t0 = std::chrono::steady_clock::now();
        const tavlero::PerftCount count = perft.Run(start, side, d, bulk);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Routes over elapsed time: 2,000,000 routes in 0.5 seconds give 4000000. If the clock
        // shows no time passed, 0 is printed instead of dividing by zero.
        const double nps = seconds > 0 ? static_cast<double>(count.routes) / seconds : 0.0;
        std::printf("%d %llu %llu %.0f\n", d, static_cast<unsigned long long>(count.routes),
                    static_cast<unsigned long long>(count.distinct), nps);
        // Shows each line at once, even through a pipe, while the next depth is still being
        // counted.
        std::fflush(stdout);
    }
    return 0;
}
