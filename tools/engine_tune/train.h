#pragma once
// Fits the evaluation's weights to the results of the games the training positions came from: a
// logistic model of the score (the probability of a win, a draw counting half) fitted by full-batch
// Adam on the cross-entropy, with an L2 penalty that keeps the patterns seen rarely near zero. The
// curve's slope is fixed first on material alone, so the learnt scores stay in hundredths of a man.

#include <string>
#include <vector>

namespace tavlero::engine_tune {

struct TrainOptions {
    int lines = 10;
    std::vector<std::string> data; // position files of the generate mode
    std::string out;               // the weights file to write
    int iterations = 600;
    double rate = 2.0;      // Adam's step at the start, hundredths of a man (falls to a tenth of it)
    double l2 = 0.002;      // per squared hundredth of a man of a pattern weight, against a position's loss
    int threads = 4;
    std::string note;    // how the data was made, for the file's comment
    std::string command; // the command line, for the same
};

// Returns 0, or 1 when the data cannot be read or is empty, or the weights cannot be written.
int Train(const TrainOptions& options);

} // namespace tavlero::engine_tune
