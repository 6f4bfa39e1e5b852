// tavlero-bench-levels: the engine's levels against each other, to see that they are ordered.
//   tavlero-bench-levels [--games N] [--board 10|8] [--threads T] [--from L] [--to L] [--node-scale X]
//   tavlero-bench-levels --think MS [--board 10|8] [--fen FEN]   one search, an iteration a line
//   tavlero-bench-levels --speed FILE [--nodes N]   searches each FEN line of FILE to N nodes (default
//                                        2000000) and prints the nodes per second over them all
//   tavlero-bench-levels --serve LEVEL [--seed X]   for match scripts: reads "MS FEN" lines (or "new"),
//   answers each
//                                        with "FROM TO CAPTURED..." of the move at LEVEL within MS
// Each level plays N games against the level below it (level 1 against a player of random moves),
// colours alternating, each pair of games from the same random opening. Node budgets only, so the
// figures are the same on any machine; prints wins, draws, losses and the score of the higher level.
#include "engine/self_play.h"
#include "rules/fen.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace tavlero;

// Reads the options, then runs one mode: serving if a level was given, else the speed run, else
// the single search, else the match. Each of the first three returns by itself, so their order
// decides which wins when several are asked for. An unknown option or an unreadable --fen ends
// with status 2.
int main(int argc, char** argv) {
    int games = 40;
    int board = 10;
    int threads = 4;
    int from = 1;
    int to = engine::kHighestLevel;
    double nodeScale = 1.0;
    std::int64_t thinkMs = 0;
    int serveLevel = 0;
    std::uint64_t seed = 1;
    std::string fen;
    std::string speedFile;
    std::int64_t speedNodes = 2000000;
    // Every option takes a value, so arguments are read two at a time.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--games") {
            games = std::atoi(value);
        } else if (option == "--board") {
            board = std::atoi(value);
        } else if (option == "--threads") {
            threads = std::atoi(value);
        } else if (option == "--from") {
            from = std::atoi(value);
        } else if (option == "--to") {
            to = std::atoi(value);
        } else if (option == "--think") {
            thinkMs = std::atoll(value);
        } else if (option == "--serve") {
            serveLevel = std::atoi(value);
        } else if (option == "--seed") {
            seed = std::strtoull(value, nullptr, 10);
        } else if (option == "--fen") {
            fen = value;
        } else if (option == "--speed") {
            speedFile = value;
        } else if (option == "--nodes") {
            speedNodes = std::atoll(value);
        } else if (option == "--node-scale") {
            nodeScale = std::atof(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const Dimension& dim = board == 8 ? Dimension8x8() : Dimension10x10();
    if (serveLevel > 0) {
        // One engine and one random generator live through the whole session, so what they hold
        // carries over from one request to the next.
        engine::Engine e(dim, 64);
        std::mt19937_64 random(seed);
        const engine::LevelSettings settings = engine::SettingsOfLevel(serveLevel);
        char line[512];
        while (std::fgets(line, sizeof line, stdin) != nullptr) {
            // Only three characters are compared, because fgets leaves the line end in the buffer.
            // This request gets no answer.
            if (std::strncmp(line, "new", 3) == 0) {
                e.NewGame();
                continue;
            }
            char text[400] = {};
            long long ms = 0;
            // The width 399 leaves room for the closing zero in text. %s stops at white space, so
            // the FEN must be a single word. A line without both fields is passed over with no
            // reply.
            if (std::sscanf(line, "%lld %399s", &ms, text) != 2) {
                continue;
            }
            const auto parsed = ParseFen(text, dim);
            if (!parsed) {
                // A bad FEN still gets one line of answer, so a script that waits for a reply to
                // each position stays in step.
                std::printf("error\n");
            } else {
                const auto r =
                    engine::ThinkAtLevel(e, parsed->board, parsed->sideToMove, settings, ms, random);
                std::printf("%d %d", r.best.from, r.best.to);
                for (const int c : r.best.captured) {
                    std::printf(" %d", c);
                }
                std::printf("\n");
            }
            // Output to a pipe is held back in a buffer, and without the flush the script would
            // wait for a move already printed.
            std::fflush(stdout);
        }
        return 0;
    }
    if (!speedFile.empty()) {
        std::ifstream in(speedFile);
        engine::Engine e(dim, 64);
        std::int64_t nodes = 0;
        std::int64_t depths = 0;
        int positions = 0;
        const auto started = std::chrono::steady_clock::now();
        for (std::string line; std::getline(in, line);) {
            // Blank lines and lines starting with "#" are skipped, and so is a line that does not
            // parse; none of them counts as a position.
            const auto parsed = line.empty() || line[0] == '#' ? std::nullopt : ParseFen(line, dim);
            if (!parsed) {
                continue;
            }
            // Each position is begun as a new game, as the lines of the file need not belong
            // together.
            e.NewGame();
            // Only the node limit is set here; the single search below sets only the first field,
            // the time.
            const auto r = e.Think(parsed->board, parsed->sideToMove, engine::Limits{0, speedNodes, 0});
            nodes += r.nodes;
            depths += r.depth;
            ++positions;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
        // Nodes per millisecond are the same figure as thousands of nodes per second: 2000000
        // nodes in 800 ms print as 2500 knodes/s. The lower bounds of 1 avoid dividing by zero
        // when the run is very short or no position was read.
        std::printf("%d positions, %lld nodes in %lld ms: %.0f knodes/s, mean depth %.2f\n", positions,
                    static_cast<long long>(nodes), static_cast<long long>(ms),
                    static_cast<double>(nodes) / static_cast<double>(std::max<std::int64_t>(ms, 1)),
                    static_cast<double>(depths) / std::max(positions, 1));
        return 0;
    }
    if (thinkMs > 0) {
        // The initial position stands unless --fen is given, in which case the parsed position
        // replaces it whole, side to move included.
        FenPosition start;
        dim.SetInitialPosition(start.board);
        if (!fen.empty()) {
            std::string error;
            const auto parsed = ParseFen(fen, dim, &error);
            if (!parsed) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
            start = *parsed;
        }
        engine::Engine e(dim, 64);
        const auto r =
            e.Think(start.board, start.sideToMove, engine::Limits{thinkMs, 0, 0}, [](const engine::Info& i) {
                std::printf("depth %2d score %6d nodes %10lld time %6lld ms  %8.0f knodes/s  pv", i.depth,
                            i.score, static_cast<long long>(i.nodes), static_cast<long long>(i.timeMs),
                            static_cast<double>(i.nodes) /
                                static_cast<double>(std::max<std::int64_t>(i.timeMs, 1)));
                // The expected line of play, with "x" between the squares of a capture and "-" for
                // any other move.
                for (const auto& m : i.pv) {
                    std::printf(" %d%c%d", m.from, m.captured.empty() ? '-' : 'x', m.to);
                }
                std::printf("\n");
            });
        std::printf("best %d-%d after %lld nodes in %lld ms\n", r.best.from, r.best.to,
                    static_cast<long long>(r.nodes), static_cast<long long>(r.timeMs));
        return 0;
    }
    std::printf("board %dx%d, %d games a pairing, node scale %.2f\n", board, board, games, nodeScale);
    std::printf("%-10s %-10s %5s %5s %5s %7s %12s\n", "level", "against", "won", "drawn", "lost", "score",
                "nodes/move");
    for (int level = from; level <= to; ++level) {
        // The counters are made anew for each level and shared by its threads, hence atomic.
        std::atomic<int> next{0};
        std::atomic<int> won{0};
        std::atomic<int> drawn{0};
        std::atomic<int> lost{0};
        std::atomic<std::int64_t> nodes{0};
        std::atomic<std::int64_t> moves{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            // The threads hold references to this level's locals, so they must be joined before
            // the loop goes on.
            pool.emplace_back([&] {
                // Taking the next number hands each game to exactly one thread, and a thread stops
                // at the first number past the end. Which thread plays a game does not affect its
                // setup.
                for (int g = next++; g < games; g = next++) {
                    engine::SelfPlaySetup setup;
                    setup.dim = &dim;
                    const int higher = g % 2; // the side the higher level plays
                    setup.levels[higher] = level;
                    setup.levels[1 - higher] = level - 1;
                    // Games 6 and 7 of level 3 both get seed 3003 with the sides swapped, so
                    // neither player gains from a lucky opening. Steps of 1000 keep the seeds of
                    // different levels apart up to 2000 games a pairing.
                    setup.seed = static_cast<std::uint64_t>(1000 * level + g / 2);
                    setup.nodeScale = nodeScale;
                    const engine::SelfPlayGame game = engine::PlaySelfGame(setup);
                    const int result = game.result;
                    nodes += game.nodes;
                    moves += game.engineMoves;
                    // The result is counted from side 0, so it is turned round when the higher
                    // level plays side 1: -1 then becomes a win for it.
                    const int forHigher = higher == 0 ? result : -result;
                    (forHigher > 0 ? won : forHigher < 0 ? lost : drawn)++;
                }
            });
        }
        // The totals below are complete only once every thread has ended.
        for (auto& t : pool) {
            t.join();
        }
        // A draw is worth half a win: 20 won and 10 drawn of 40 games give 0.625, printed as
        // 62.5%.
        const double score = (won + 0.5 * drawn) / games;
        // Level 1 has no level below it, so its opponent is named "random". The divisor is at
        // least 1, so a pairing with no engine moves does not divide by zero.
        std::printf("%-10d %-10s %5d %5d %5d %6.1f%% %12lld\n", level,
                    level == 1 ? "random" : std::to_string(level - 1).c_str(), won.load(), drawn.load(),
                    lost.load(), 100 * score,
                    static_cast<long long>(nodes / std::max<std::int64_t>(1, moves)));
        // Shows each pairing as soon as it is done, even when the output goes to a file or a pipe.
        std::fflush(stdout);
    }
    return 0;
}
