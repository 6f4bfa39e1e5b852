// tavlero-engine-tune: learns the evaluation's weights from games of the engine against itself.
//   tavlero-engine-tune [--games N] [--level L] [--node-scale X] [--threads T] [--board 10|8] [--match G]
// Plays N games at level L (its node budget times X), keeps the quiet positions (no capture to make)
// with the game's result, and fits the weights so that a logistic curve of the score predicts the
// results best (least squares, one weight at a time, in shrinking steps; the man's value stays 100
// as the unit). Prints the weights as the initializer of kDefaultWeights; with --match, then plays G
// games of the new weights against the old ones (colours alternating, the same openings) and prints
// the score.
#include "engine/evaluation.h"
#include "engine/move_list.h"
#include "engine/self_play.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace tavlero;
using namespace tavlero::engine;

namespace {

struct Sample {
    std::array<int, kTermCount> diff; // side 0's count less side 1's
    float result;                     // for side 0: 1, 0.5 or 0
};

template <class G> void Keep(const SelfPlayGame& game, int openingPlies, std::vector<Sample>& out) {
    const float result = game.result > 0 ? 1.0F : game.result < 0 ? 0.0F : 0.5F;
    for (std::size_t i = static_cast<std::size_t>(openingPlies) + 4; i < game.positions.size(); i += 2) {
        const auto& [board, side] = game.positions[i];
        const State s = StateOf<G>(board, side);
        // Quiet positions only, and not the few-piece endings the evaluation scales on its own.
        if (s.Pieces(0) + s.Pieces(1) <= 5) {
            continue;
        }
        bits::SuccessorList list;
        std::vector<SearchMove> moves;
        if (ListMoves<G>(s, list, moves)) {
            continue;
        }
        std::array<std::array<int, kTermCount>, 2> f;
        Features<G>(s, f);
        Sample sample{};
        for (std::size_t t = 0; t < kTermCount; ++t) {
            sample.diff[t] = f[0][t] - f[1][t];
        }
        sample.result = result;
        out.push_back(sample);
    }
}

double Loss(const std::vector<Sample>& samples, const Weights& w, double k) {
    double sum = 0;
    for (const Sample& s : samples) {
        long score = 0;
        for (std::size_t t = 0; t < kTermCount; ++t) {
            score += static_cast<long>(w[t]) * s.diff[t];
        }
        const double predicted = 1.0 / (1.0 + std::exp(-k * static_cast<double>(score) / kFeatureScale));
        sum += (s.result - predicted) * (s.result - predicted);
    }
    return sum / static_cast<double>(samples.size());
}

// Plays `games` games on `threads` threads, calling `each(index, game)` under a lock.
template <class F>
void PlayGames(int games, int threads, const std::function<SelfPlaySetup(int)>& setupOf, F each) {
    std::atomic<int> next{0};
    std::mutex lock;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (int g = next++; g < games; g = next++) {
                const SelfPlayGame game = PlaySelfGame(setupOf(g));
                const std::lock_guard<std::mutex> guard(lock);
                each(g, game);
            }
        });
    }
    for (auto& t : pool) {
        t.join();
    }
}

} // namespace

int main(int argc, char** argv) {
    int games = 1000;
    int level = 5;
    double nodeScale = 0.2;
    int threads = 4;
    int board = 10;
    int matchGames = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--games") {
            games = std::atoi(value);
        } else if (option == "--level") {
            level = std::atoi(value);
        } else if (option == "--node-scale") {
            nodeScale = std::atof(value);
        } else if (option == "--threads") {
            threads = std::atoi(value);
        } else if (option == "--board") {
            board = std::atoi(value);
        } else if (option == "--match") {
            matchGames = std::atoi(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const Dimension& dim = board == 8 ? Dimension8x8() : Dimension10x10();
    constexpr int kOpening = 6;
    std::vector<Sample> samples;
    PlayGames(
        games, threads,
        [&](int g) {
            SelfPlaySetup setup;
            setup.dim = &dim;
            setup.levels[0] = setup.levels[1] = level;
            setup.openingPlies = kOpening;
            setup.seed = static_cast<std::uint64_t>(g) + 1;
            setup.nodeScale = nodeScale;
            return setup;
        },
        [&](int, const SelfPlayGame& game) {
            board == 8 ? Keep<bits::Board8>(game, kOpening, samples)
                       : Keep<bits::Board10>(game, kOpening, samples);
        });
    std::fprintf(stderr, "%zu quiet positions from %d games\n", samples.size(), games);
    if (samples.empty()) {
        return 1;
    }
    const Weights old = kDefaultWeights;
    Weights w = old;
    // The curve's slope that fits the old weights best.
    double k = 0.01;
    double best = Loss(samples, w, k);
    for (double trial = 0.001; trial < 0.05; trial *= 1.1) {
        const double loss = Loss(samples, w, trial);
        if (loss < best) {
            best = loss;
            k = trial;
        }
    }
    std::fprintf(stderr, "slope %.4f, loss %.6f with the old weights\n", k, best);
    for (int step : {16, 8, 4, 2, 1}) {
        for (bool improved = true; improved;) {
            improved = false;
            for (std::size_t t = 0; t < kTermCount; ++t) {
                if (t == kManValue) {
                    continue;
                }
                for (const int delta : {step, -step}) {
                    Weights trial = w;
                    trial[t] = std::max(0, trial[t] + delta);
                    const double loss = Loss(samples, trial, k);
                    if (loss < best - 1e-9) {
                        best = loss;
                        w = trial;
                        improved = true;
                    }
                }
            }
        }
    }
    std::fprintf(stderr, "loss %.6f with the new weights\n", best);
    std::printf("inline constexpr Weights kDefaultWeights{");
    for (std::size_t t = 0; t < kTermCount; ++t) {
        std::printf("%s%d", t == 0 ? "" : ", ", w[t]);
    }
    std::printf("};\n");
    for (std::size_t t = 0; t < kTermCount; ++t) {
        std::fprintf(stderr, "  %-15s %4d -> %4d\n", std::string(kTermNames[t]).c_str(), old[t], w[t]);
    }
    if (matchGames > 0) {
        const std::vector<int> newWeights(w.begin(), w.end());
        const std::vector<int> oldWeights(old.begin(), old.end());
        int won = 0;
        int drawn = 0;
        int lost = 0;
        PlayGames(
            matchGames, threads,
            [&](int g) {
                SelfPlaySetup setup;
                setup.dim = &dim;
                setup.levels[0] = setup.levels[1] = 8; // full strength within the node budget
                setup.openingPlies = kOpening;
                setup.seed = static_cast<std::uint64_t>(100000 + g / 2);
                setup.nodeScale = nodeScale;
                setup.weights[g % 2] = &newWeights;
                setup.weights[1 - g % 2] = &oldWeights;
                return setup;
            },
            [&](int g, const SelfPlayGame& game) {
                const int forNew = g % 2 == 0 ? game.result : -game.result;
                (forNew > 0 ? won : forNew < 0 ? lost : drawn)++;
            });
        std::fprintf(stderr, "new against old: %d won, %d drawn, %d lost, %.1f%%\n", won, drawn, lost,
                     100.0 * (won + 0.5 * drawn) / matchGames);
    }
    return 0;
}
