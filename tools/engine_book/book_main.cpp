// tavlero-engine-book: writes the engine's opening book (engine/opening_book_data.inc).
//   tavlero-engine-book [--plies P] [--nodes N] [--margin M] [--keep K] [--threads T] >
//   engine/opening_book_data.inc
// From the start position of each board, every position the book's own moves lead to within P plies
// is searched with every root move scored (N nodes); the moves within M hundredths of a man of the
// best, at most K of them, are the book's moves there. One line per position: the FEN, then its
// moves as FROM-TO.
#include "engine/engine.h"
#include "rules/draughts_rules.h"
#include "rules/fen.h"
#include "rules/move_applier.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace tavlero;

namespace {

// A position waiting to be searched; `side` is the side to move, 0 or 1, and a child gets the
// other one as 1 - side.
struct Node {
    Snapshot board;
    int side = 0;
};

// Works outward from the start position one ply at a time: the threads search the positions of
// `layer`, put a line for each into `lines` and gather the positions after the book's moves in
// `next`, which becomes the following layer. With plies = 6 the layers 0 to 5 are searched, and
// the positions after the sixth ply get no line.
std::vector<std::string> BookOf(const Dimension& dim, int plies, std::int64_t nodes, int margin,
                                std::size_t keep, int threads) {
    std::map<std::string, std::string> lines; // sorted, so the file is the same every run
    std::vector<Node> layer(1);
    dim.SetInitialPosition(layer[0].board);
    for (int ply = 0; ply < plies && !layer.empty(); ++ply) {
        std::vector<Node> next;
        std::mutex lock;
        std::atomic<std::size_t> at{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                engine::Engine e(dim, 16);
                // The atomic counter hands each index to one thread only; a thread ends once its
                // index is past the layer. The layer itself is not changed while the threads run.
                for (std::size_t i = at++; i < layer.size(); i = at++) {
                    const Node& n = layer[i];
                    const std::string fen = ToFen(n.board, n.side, dim);
                    engine::Limits limits;
                    limits.nodes = nodes;
                    limits.scoreAllRootMoves = true;
                    // One engine goes through unrelated positions in whatever order the threads
                    // take them, so each search starts as a new game.
                    e.NewGame();
                    engine::SearchResult r = e.Think(n.board, n.side, limits);
                    // Without a move there is nothing to record: the position gets no line and no
                    // children.
                    if (!r.hasMove) {
                        continue;
                    }
                    // Best first, so that the loop below can stop at the first move outside the
                    // margin. Moves with equal scores stay in the engine's order, which decides
                    // between them when `keep` cuts the list.
                    std::stable_sort(r.rootMoves.begin(), r.rootMoves.end(),
                                     [](const auto& a, const auto& b) { return a.score > b.score; });
                    std::string moves;
                    std::vector<Node> children;
                    for (std::size_t k = 0; k < r.rootMoves.size() && k < keep; ++k) {
                        const engine::RootScore& m = r.rootMoves[k];
                        // With a best score of 20 and a margin of 12, a move at 8 stays and one at
                        // 7 ends the list.
                        if (m.score < r.rootMoves.front().score - margin) {
                            break;
                        }
                        char text[16];
                        std::snprintf(text, sizeof text, " %d-%d", m.move.from, m.move.to);
                        moves += text;
                        Node child{n.board, 1 - n.side};
                        PlayOnBoard(child.board, m.move.from, m.move.to, m.move.captured, dim);
                        children.push_back(child);
                    }
                    const std::lock_guard<std::mutex> guard(lock);
                    // Different orders of moves can reach the same position. The first thread to
                    // record it passes on the children, and later arrivals add nothing, in this
                    // ply or a later one. The lock covers `lines` and `next` together.
                    if (lines.emplace(fen, moves).second) {
                        next.insert(next.end(), children.begin(), children.end());
                    }
                }
            });
        }
        for (auto& t : pool) {
            t.join();
        }
        // Progress goes to standard error because standard output is the book itself.
        std::fprintf(stderr, "%dx%d ply %d: %zu positions\n", dim.GetLineCount(), dim.GetLineCount(), ply,
                     layer.size());
        layer = std::move(next);
    }
    std::vector<std::string> out;
    for (const auto& [fen, moves] : lines) {
        out.push_back(fen);
        out.back().append(moves);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    int plies = 6;
    std::int64_t nodes = 400000;
    int margin = 12;
    std::size_t keep = 3;
    int threads = 4;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (option == "--plies") {
            plies = static_cast<int>(value);
        } else if (option == "--nodes") {
            nodes = value;
        } else if (option == "--margin") {
            margin = static_cast<int>(value);
        } else if (option == "--keep") {
            keep = static_cast<std::size_t>(value);
        } else if (option == "--threads") {
            threads = static_cast<int>(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    std::printf("// Written by tools/engine_book (tavlero-engine-book --plies %d --nodes %lld --margin %d "
                "--keep %zu):\n"
                "// one position a line, its FEN and then the book's moves there.\n",
                plies, static_cast<long long>(nodes), margin, keep);
    for (const Dimension* dim : {&Dimension10x10(), &Dimension8x8()}) {
        // Each board becomes one raw string literal, opened here with its line count on the first
        // line, so 10 comes before the lines of the 10x10 board.
        std::printf("R\"(%d\n", dim->GetLineCount());
        for (const std::string& line : BookOf(*dim, plies, nodes, margin, keep, threads)) {
            std::printf("%s\n", line.c_str());
        }
        std::printf(")\",\n"); // one string per board
    }
    return 0;
}
