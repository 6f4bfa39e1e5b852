// tavlero-engine-tune: learns the evaluation's weights from games of the engine against itself.
#include "engine/evaluation.h"
#include "tools/engine_tune/generate.h"
#include "tools/engine_tune/match.h"
#include "tools/engine_tune/train.h"
#include "tools/engine_tune/weights_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tavlero::engine_tune;

namespace {

// Printed on standard output when help is asked for, and on standard error after a wrong command
// line. The defaults named here are typed by hand, apart from the option structs that hold the
// real ones (train's 600, 2 and 0.002 stand in TrainOptions), so a change to one needs the same
// change to the other.
constexpr const char* kUsage = R"(usage: tavlero-engine-tune MODE [options]
Learns the evaluation (engine/evaluation.h: terms with opening and ending weights, and 4x4-block
patterns of men) from self-play, in three steps:

  generate --out FILE [--games N] [--level L] [--node-scale X] [--opening-plies P] [--seed S]
           [--weights W]
      plays N games of the engine against itself at level L (its randomness, its node budget times X,
      after P random moves) and appends the quiet positions (no capture for either side) with the
      game's result to FILE (binary records). With --weights, both sides play with the weights file W.
      Defaults: 1000 games, level 6, node scale 0.15, 6 plies, seed 1.
  train --out W [--data FILE]... [--iterations I] [--rate R] [--l2 X] [--note TEXT]
      fits all weights to the results of the games of the position files (logistic model, full-batch
      Adam on the cross-entropy, L2 on the patterns; every twentieth game held out and its loss shown)
      and writes the weights file W, the form of engine/evaluation_weights10.inc / ...8.inc, with this
      command line and TEXT (say how the data was made) in its comment.
      Defaults: 600 iterations, rate 2, L2 0.002.
  match [--games G] [--level L] [--node-scale X] [--weights W] [--against V]
      plays G games (pairs from one random opening, colours swapped) of weights W against V (each by
      default the built-in weights) and prints W's score. Defaults: 200 games, level 8, node scale 0.2.

Common options: --board 10|8 (default 10), --threads T (default 4).
)";

// Names the file that failed, so main only has to return 1. After a failure `out` may hold the
// numbers read before the bad one, and must not be used.
bool ReadWeights(const char* path, std::vector<int>& out) {
    if (!ReadWeightsFile(path, out)) {
        std::fprintf(stderr, "cannot read the weights file %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is looked at only when it exists. Exit codes: 2 for a
    // wrong command line, 1 for a file that cannot be read or written or does not fit the board, 0
    // for success.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string mode = argv[1];
    // One loop fills the options of all three modes, so an option that the chosen mode has no use
    // for is accepted and changes nothing. The mode itself is compared only after the loop.
    GenerateOptions gen;
    TrainOptions train;
    MatchOptions match;
    // The option structs keep pointers to these two vectors, so they have to live until Generate
    // or PlayMatch has returned.
    std::vector<int> weights;
    std::vector<int> against;
    // Each option takes exactly one value, hence the step of two: argv[2] is an option, argv[3]
    // its value, argv[4] the next option. A flag without a value would break this pairing.
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n%s", option.c_str(), kUsage);
            return 2;
        }
        const char* value = argv[i + 1];
        if (option == "--board") {
            gen.lines = train.lines = match.lines = std::atoi(value) == 8 ? 8 : 10;
        } else if (option == "--threads") {
            gen.threads = train.threads = match.threads = std::max(1, std::atoi(value));
        } else if (option == "--games") {
            gen.games = match.games = std::atoi(value);
        } else if (option == "--level") {
            gen.level = match.level = std::atoi(value);
        } else if (option == "--node-scale") {
            gen.nodeScale = match.nodeScale = std::atof(value);
        } else if (option == "--opening-plies") {
            gen.openingPlies = match.openingPlies = std::atoi(value);
        } else if (option == "--seed") {
            gen.seed = std::strtoull(value, nullptr, 10);
        } else if (option == "--out") {
            gen.out = train.out = value;
        } else if (option == "--data") {
            // Repeating --data adds a file; repeating another option replaces its earlier value.
            train.data.emplace_back(value);
        } else if (option == "--iterations") {
            train.iterations = std::max(1, std::atoi(value));
        } else if (option == "--rate") {
            train.rate = std::atof(value);
        } else if (option == "--l2") {
            train.l2 = std::atof(value);
        } else if (option == "--note") {
            train.note = value;
        } else if (option == "--weights") {
            if (!ReadWeights(value, weights)) {
                return 1;
            }
            gen.weights = match.first = &weights;
        } else if (option == "--against") {
            if (!ReadWeights(value, against)) {
                return 1;
            }
            match.second = &against;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", option.c_str(), kUsage);
            return 2;
        }
    }
    // Checked after the loop because --board may follow --weights on the command line, and the
    // number of weights depends on the board. A vector whose option was not given is empty and is
    // passed over.
    const std::size_t count =
        gen.lines == 8 ? tavlero::engine::kWeightCount<tavlero::bits::Board8> : tavlero::engine::kWeightCount<tavlero::bits::Board10>;
    for (const std::vector<int>* w : {&weights, &against}) {
        if (!w->empty() && w->size() != count) {
            std::fprintf(stderr, "the weights file holds %zu numbers; the %dx%d board has %zu\n", w->size(),
                         gen.lines, gen.lines, count);
            return 1;
        }
    }
    if (mode == "generate") {
        if (gen.out.empty()) {
            std::fprintf(stderr, "generate needs --out\n");
            return 2;
        }
        const long n = Generate(gen);
        // Only a negative count means failure; 0 positions is still a success.
        if (n < 0) {
            std::fprintf(stderr, "cannot write %s\n", gen.out.c_str());
            return 1;
        }
        std::fprintf(stderr, "%ld positions written to %s\n", n, gen.out.c_str());
        return 0;
    }
    if (mode == "train") {
        if (train.out.empty() || train.data.empty()) {
            std::fprintf(stderr, "train needs --out and --data\n");
            return 2;
        }
        // Rebuilds the command line for the weights file's comment, with a fixed program name in
        // place of argv[0]. For "train --out w --note hi --rate 3" it gives "tavlero-engine-tune
        // train --out w --rate 3": the inner step passes over the note's text, the loop's own step
        // moves on to --rate.
        train.command = "tavlero-engine-tune";
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--note") == 0) {
                ++i; // its text has a line of its own
                continue;
            }
            train.command += std::string(" ") + argv[i];
        }
        return Train(train);
    }
    if (mode == "match") {
        const MatchScore s = PlayMatch(match);
        const int games = s.won + s.drawn + s.lost;
        // A draw counts half: +90 =60 -50 is 200 games and 100 * (90 + 30) / 200 = 60.0%. With no
        // games the division is skipped, as 0 / 0 would print as not a number.
        std::printf("+%d =%d -%d: %.1f%%\n", s.won, s.drawn, s.lost,
                    games == 0 ? 0.0 : 100.0 * (s.won + 0.5 * s.drawn) / games);
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n%s", mode.c_str(), kUsage);
    return 2;
}
