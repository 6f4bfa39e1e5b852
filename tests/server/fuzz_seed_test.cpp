// The seeds of the server's fuzz target are where the fuzzer starts; each must take the table down the
// path it is named for, or the fuzzer would start from the framing again without anybody noticing.
#include "fuzz/server/connection_script.h"
#include "server/server_log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tavlero::server {
namespace {

// Reads the whole seed file as raw bytes. A file that cannot be opened gives an empty vector, not
// an error, so the test has to check for that itself.
std::vector<std::uint8_t> Seed(const char* name) {
    std::ifstream in(std::filesystem::path(TAVLERO_SERVER_SEEDS) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of the suite: a seed file's name and the trail its script must leave in the log.
struct SeedPath {
    const char* seed;
    std::vector<const char*> lines; // parts of log lines that must appear, in this order
};

class FuzzSeedTest : public ::testing::TestWithParam<SeedPath> {};

// Runs the script with a log kept in memory, then makes one forward pass over the lines, looking
// for each part in turn. Extra lines between the matches are allowed.
TEST_P(FuzzSeedTest, TakesTheTableDownItsPath) {
    const SeedPath& path = GetParam();
    const auto bytes = Seed(path.seed);
    ASSERT_FALSE(bytes.empty()) << path.seed;
    MemoryLog log;
    fuzz::RunScript(bytes, &log);
    // The index stays on the line that matched, so the next part may sit in that same line or in a
    // later one. For the seed counted-draw-small-board, "game over after" and "draw (reason" can
    // both come from one line.
    int at = 0;
    for (const char* part : path.lines) {
        while (at < log.Lines().size() && !log.Lines()[at].contains(QLatin1String(part))) {
            ++at;
        }
        // Running off the end means the part is absent or came too early; the whole log is
        // printed, because the order of its lines is what has to be read then.
        ASSERT_LT(at, log.Lines().size()) << path.seed << ": no line with \"" << part << "\" in order in\n"
                                          << log.Lines().join('\n').toStdString();
    }
}

// The order of the parts carries meaning: drop-and-back and drop-before-start look for the same
// three parts, and only the place of "game started" tells the two paths apart.
INSTANTIATE_TEST_SUITE_P(
    Seeds, FuzzSeedTest,
    ::testing::Values(
        SeedPath{"game-given-up", {"game started", "game over after 6 moves: seat 1 wins (reason 8)"}},
        SeedPath{"game-split", {"game started", "game over after 8 moves: seat 0 wins"}},
        SeedPath{"swap", {"colours swapped: seat 1 moves first", "game started"}},
        SeedPath{"resume", {"game resumed after 2 moves"}},
        SeedPath{"drop-and-back", {"game started", "user 1 dropped", "user 1 sits in seat 0 again"}},
        SeedPath{"drop-before-start", {"user 1 dropped", "user 1 sits in seat 0 again", "game started"}},
        SeedPath{"not-back",
                 {"user 2 dropped", "user 2 did not come back", "he loses it", "game over after 12"}},
        SeedPath{"second-login",
                 {"game started", "user 1 logged in again; the older connection goes",
                  "user 1 sits in seat 0 again"}},
        SeedPath{"watcher",
                 {"game started", "user 3 watches seat 0", "watcher 3 left", "user 3 watches seat 0",
                  "watcher 3 left"}},
        SeedPath{"take-back", {"a move of each side taken back", "over the take-back limit"}},
        SeedPath{"draw-agreed", {"game over after 2 moves: draw"}},
        SeedPath{"adjourned", {"game adjourned after 2 moves", "user 1 quit"}},
        SeedPath{"exit-agreed", {"game started", "ended (user 1, reason 0)"}},
        SeedPath{"exit-refused-then-quit", {"user 1 quit", "he loses it", "ended (user 1, reason 1)"}},
        SeedPath{"out-of-time", {"ran out of time by the server's clock", "game over after 3 moves"}},
        SeedPath{"counted-draw-small-board", {"game over after", "draw (reason"}},
        SeedPath{"broken-frame", {"closing it", "user 1 sits in seat 0 again"}},
        SeedPath{"line-ends-while-written", {"game started", "user 2 sits in seat 1 again"}},
        SeedPath{"early-chat-and-quit",
                 {"user 1 sits in seat 0", "unexpected sequence number; closing it",
                  "user 1 sits in seat 0 again", "user 1 quit"}},
        SeedPath{"stranger-login", {"login of user 99 refused"}}));

} // namespace
} // namespace tavlero::server
