/*
 * Turns weight lists into comma-separated text and back; a list whose numbers fit 16 signed bits
 * reads back unchanged, its comment lines skipped.
 */
#include "tools/engine_tune/weights_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavlero::engine_tune {

bool ReadWeightsFile(const std::string& path, std::vector<int>& out) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    out.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("//", 0) == 0) {
            continue;
        }
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) {
            if (field.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            char* end = nullptr;
            const long value = std::strtol(field.c_str(), &end, 10);
            // Trailing characters, even a space before the comma, refuse the whole file; `out`
            // then keeps the numbers already read.
            if (end == field.c_str() || *end != '\0' || value < -32768 || value > 32767) {
                return false;
            }
            out.push_back(static_cast<int>(value));
        }
    }
    return true;
}

bool WriteWeightsFile(const std::string& path, const std::string& comment, const std::vector<int>& weights) {
    std::ofstream out(path);
    std::istringstream lines(comment);
    std::string line;
    while (std::getline(lines, line)) {
        out << "// " << line << '\n';
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // The last number is tested for first, so no comma follows it: 45 numbers make lines of
        // 20, 20 and 5.
        out << weights[i] << (i + 1 == weights.size() ? "\n" : i % 20 == 19 ? ",\n" : ",");
    }
    return static_cast<bool>(out);
}

} // namespace tavlero::engine_tune
