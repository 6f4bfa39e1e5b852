#include "tools/engine_tune/train.h"

#include "engine/evaluation.h"
#include "tools/engine_tune/position_file.h"
#include "tools/engine_tune/weights_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace tavlero::engine_tune {

namespace {

using namespace engine;

template <class G> struct Sample {
    std::array<std::array<std::uint16_t, kBlocks<G>>, 2> patterns;
    std::array<std::int16_t, kTermCount> terms;
    float phase; // 0..1
    float result; // for side 0: 1, 0.5, 0
};

template <class G> bool Usable(const State& s) {
    // A record of another program or a damaged file: pieces off the board or on one square twice.
    const Bits all = s.men[0] | s.men[1] | s.kings[0] | s.kings[1];
    if ((all & ~G::kTables.board) != 0 ||
        bits::CountBits(all) != s.Pieces(0) + s.Pieces(1) ||
        bits::CountBits(s.men[0] | s.kings[0]) != bits::CountBits(s.men[0]) + bits::CountBits(s.kings[0]) ||
        bits::CountBits(s.men[1] | s.kings[1]) != bits::CountBits(s.men[1]) + bits::CountBits(s.kings[1])) {
        return false;
    }
    // The evaluation scales a few pieces against a king down on its own; those are not fitted.
    const int few = G::kLines == 10 ? 3 : 2;
    for (const int side : {0, 1}) {
        if (s.kings[static_cast<std::size_t>(1 - side)] != 0 && s.Pieces(side) <= few) {
            return false;
        }
    }
    return s.Pieces(0) + s.Pieces(1) > 5;
}

template <class G> struct Model {
    std::vector<float> w = std::vector<float>(kWeightCount<G>, 0.0F); // hundredths of a man

    float Score(const Sample<G>& s) const {
        float opening = 0;
        float ending = 0;
        for (std::size_t t = 0; t < kTermCount; ++t) {
            opening += w[2 * t] * s.terms[t];
            ending += w[2 * t + 1] * s.terms[t];
        }
        float score = opening * s.phase + ending * (1 - s.phase);
        const float* pattern = w.data() + kPatternOffset;
        for (std::size_t b = 0; b < static_cast<std::size_t>(kBlocks<G>); ++b) {
            score += pattern[s.patterns[0][b]] - pattern[s.patterns[1][b]];
            pattern += kPatternContents;
        }
        return score;
    }

    // Adds the gradient of the loss of `s` at slope `k` to `g`; returns the loss.
    double Gradient(const Sample<G>& s, float k, std::vector<float>& g) const {
        const float p = 1.0F / (1.0F + std::exp(-k * Score(s)));
        const float d = k * (p - s.result);
        for (std::size_t t = 0; t < kTermCount; ++t) {
            g[2 * t] += d * s.phase * s.terms[t];
            g[2 * t + 1] += d * (1 - s.phase) * s.terms[t];
        }
        float* pattern = g.data() + kPatternOffset;
        for (std::size_t b = 0; b < static_cast<std::size_t>(kBlocks<G>); ++b) {
            pattern[s.patterns[0][b]] += d;
            pattern[s.patterns[1][b]] -= d;
            pattern += kPatternContents;
        }
        const double q = std::clamp(static_cast<double>(p), 1e-7, 1 - 1e-7);
        return -(s.result * std::log(q) + (1 - s.result) * std::log(1 - q));
    }
};

template <class G> double Loss(const Model<G>& m, const std::vector<Sample<G>>& samples, float k) {
    double sum = 0;
    for (const Sample<G>& s : samples) {
        const double p = std::clamp(1.0 / (1.0 + std::exp(-k * m.Score(s))), 1e-7, 1 - 1e-7);
        sum -= s.result * std::log(p) + (1 - s.result) * std::log(1 - p);
    }
    return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

template <class G> int TrainOn(const TrainOptions& o) {
    std::vector<Sample<G>> train;
    std::vector<Sample<G>> check; // every twentieth game, to watch for overfitting
    long games = 0;
    for (const std::string& path : o.data) {
        std::vector<PositionRecord> records;
        if (!ReadRecords(path, G::kLines, records)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::uint32_t last = ~0U;
        for (const PositionRecord& r : records) {
            State s;
            s.men = {r.men[0], r.men[1]};
            s.kings = {r.kings[0], r.kings[1]};
            s.side = r.side;
            if (r.game != last) {
                ++games;
                last = r.game;
            }
            if (!Usable<G>(s)) {
                continue;
            }
            EvalTerms<G> e;
            Describe<G>(s, e);
            Sample<G> sample;
            sample.patterns = e.patterns;
            for (std::size_t t = 0; t < kTermCount; ++t) {
                sample.terms[t] = static_cast<std::int16_t>(e.terms[t]);
            }
            sample.phase = static_cast<float>(e.phase) / kPhaseScale;
            sample.result = r.result > 0 ? 1.0F : r.result < 0 ? 0.0F : 0.5F;
            (r.game % 20 == 7 ? check : train).push_back(sample);
        }
    }
    std::fprintf(stderr, "%zu training and %zu check positions from %ld games\n", train.size(), check.size(),
                 games);
    if (train.empty()) {
        return 1;
    }
    Model<G> m;
    m.w[2 * kMan] = m.w[2 * kMan + 1] = 100;
    m.w[2 * kKing] = m.w[2 * kKing + 1] = 300;
    float k = 0.01F;
    double best = Loss(m, train, k);
    for (float trial = 0.001F; trial < 0.05F; trial *= 1.05F) {
        const double loss = Loss(m, train, trial);
        if (loss < best) {
            best = loss;
            k = trial;
        }
    }
    std::fprintf(stderr, "slope %.5f: loss %.5f on material alone, %.5f on the check games\n", k, best,
                 Loss(m, check, k));

    const std::size_t n = m.w.size();
    std::vector<double> first(n, 0.0);
    std::vector<double> second(n, 0.0);
    const int threads = std::max(1, o.threads);
    std::vector<std::vector<float>> grads(static_cast<std::size_t>(threads), std::vector<float>(n));
    std::vector<double> losses(static_cast<std::size_t>(threads));
    constexpr double kBeta1 = 0.9;
    constexpr double kBeta2 = 0.999;
    for (int it = 1; it <= o.iterations; ++it) {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                auto& g = grads[static_cast<std::size_t>(t)];
                std::fill(g.begin(), g.end(), 0.0F);
                double loss = 0;
                for (std::size_t i = static_cast<std::size_t>(t); i < train.size();
                     i += static_cast<std::size_t>(threads)) {
                    loss += m.Gradient(train[i], k, g);
                }
                losses[static_cast<std::size_t>(t)] = loss;
            });
        }
        for (auto& t : pool) {
            t.join();
        }
        double loss = 0;
        for (const double l : losses) {
            loss += l;
        }
        const double rate = o.rate * (0.1 + 0.9 * (1.0 - static_cast<double>(it) / o.iterations));
        for (std::size_t j = 0; j < n; ++j) {
            double g = 0;
            for (const auto& part : grads) {
                g += part[j];
            }
            if (j >= kPatternOffset) {
                g += 2 * o.l2 * m.w[j];
            }
            first[j] = kBeta1 * first[j] + (1 - kBeta1) * g;
            second[j] = kBeta2 * second[j] + (1 - kBeta2) * g * g;
            const double mHat = first[j] / (1 - std::pow(kBeta1, it));
            const double vHat = second[j] / (1 - std::pow(kBeta2, it));
            m.w[j] -= static_cast<float>(rate * mHat / (std::sqrt(vHat) + 1e-8));
        }
        if (it % 50 == 0 || it == o.iterations) {
            std::fprintf(stderr, "iteration %d: loss %.5f, check %.5f\n", it,
                         loss / static_cast<double>(train.size()), Loss(m, check, k));
        }
    }
    for (std::size_t t = 0; t < kTermCount; ++t) {
        std::fprintf(stderr, "  %-14s %8.2f %8.2f\n", std::string(kTermNames[t]).c_str(), m.w[2 * t],
                     m.w[2 * t + 1]);
    }
    std::vector<int> out(n);
    for (std::size_t j = 0; j < n; ++j) {
        out[j] = static_cast<int>(std::clamp(std::lround(m.w[j] * kWeightUnit), -32767L, 32767L));
    }
    std::ostringstream comment;
    comment << "Learnt by tools/engine_tune (tavlero-engine-tune train) for the " << G::kLines << "x" << G::kLines
            << " board: do not edit.\n"
            << o.command << "\n"
            << train.size() << " quiet positions (a twentieth of the games held out) of " << games
            << " self-play games" << (o.note.empty() ? "" : ": ") << o.note << ";\n"
            << "logistic fit of the game results (slope " << k << " per hundredth of a man), " << o.iterations
            << " Adam steps, L2 " << o.l2 << ".\n"
            << "Layout (engine/evaluation.h): per term its opening and ending weight, then per block "
            << kPatternContents << " pattern scores; in 1/" << kWeightUnit << " of a hundredth of a man.";
    if (!WriteWeightsFile(o.out, comment.str(), out)) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int Train(const TrainOptions& options) {
    return options.lines == 8 ? TrainOn<bits::Board8>(options) : TrainOn<bits::Board10>(options);
}

} // namespace tavlero::engine_tune
