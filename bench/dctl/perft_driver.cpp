// The perft driver bench/perft_anchors.sh builds against a dctl checkout (and its companions
// bit_set, tabula and xstd); it is not part of our build.
//
//   dctl-perft [--board 10|8] [--fen FEN] [--bulk] DEPTH
//
// Counts with dctl's own depth-limited walk and its generator that drops duplicate captures (the
// same piece taking the same pieces to the same square by another route), so the figures are the
// distinct counts of tavlero-perft. On 10x10 the rules are international; on 8x8 they are dctl's
// Brazilian rules, which are the international rules on the small board, as our --board 8 is. With
// --bulk the last ply is counted by the generator; without it every move of the last ply is played.
// One line per depth d = 1..DEPTH on standard output: "d <distinct>".
#include <dctl/algo/traversal/root.hpp>
#include <dctl/core.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class Rules, class Board>
int Walk(const char* fen, bool bulk, int depth) {
    using namespace dctl::core;
    const auto start = fen != nullptr ? pdn::read<Rules, Board>{}(std::string(fen)) : basic_state<Rules, Board>::initial();
    for (int d = 1; d <= depth; ++d) {
        const auto count = bulk ? dctl::algo::traversal::depth_limited_count<true>(start, d, drop_duplicates_gen)
                                : dctl::algo::traversal::depth_limited_count<false>(start, d, drop_duplicates_gen);
        std::printf("%d %lld\n", d, static_cast<long long>(count));
        std::fflush(stdout);
    }
    return 0;
}

int Usage(const char* complaint) {
    std::fprintf(stderr, "dctl-perft: %s\nUsage: dctl-perft [--board 10|8] [--fen FEN] [--bulk] DEPTH\n", complaint);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int board = 10;
    const char* fen = nullptr;
    bool bulk = false;
    int depth = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--board") == 0 && i + 1 < argc) {
            board = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc) {
            fen = argv[++i];
        } else if (std::strcmp(argv[i], "--bulk") == 0) {
            bulk = true;
        } else if (depth < 0 && argv[i][0] != '-') {
            char* end = nullptr;
            const long value = std::strtol(argv[i], &end, 10);
            if (*end != '\0' || value < 1 || value > 30) {
                return Usage("DEPTH is a number from 1 to 30");
            }
            depth = static_cast<int>(value);
        } else {
            return Usage("unknown argument");
        }
    }
    if (depth < 0) {
        return Usage("one DEPTH is needed");
    }
    using namespace dctl::core;
    switch (board) {
    case 10: return Walk<international, basic_board<international>>(fen, bulk, depth);
    case 8: return Walk<brazilian, basic_board<rectangular<8, 8>>>(fen, bulk, depth);
    default: return Usage("--board takes 10 or 8");
    }
}
