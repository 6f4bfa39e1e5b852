#pragma once
// The learnt weights as the engine compiles them in (engine/evaluation_weights*.inc): comment lines
// starting with "//", then the numbers separated by commas.

#include <string>
#include <vector>

namespace tavlero::engine_tune {

// The numbers of the file at `path`; false if it cannot be read or holds something else.
bool ReadWeightsFile(const std::string& path, std::vector<int>& out);

// Writes `comment` (each line prefixed with "// ") and the numbers, twenty to a line.
bool WriteWeightsFile(const std::string& path, const std::string& comment, const std::vector<int>& weights);

} // namespace tavlero::engine_tune
