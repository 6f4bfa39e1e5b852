// One script leaves nothing behind for the next: the fuzz target shares the Qt application and the
// registry store between inputs, so each must find the table as a fresh process would.

#include "fuzz/model/table_model_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Script {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The seeds, and each cut in half: a half stops the table with its timers running and a negotiation
// or a game left open.
std::vector<Script> Scripts() {
    std::vector<Script> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(TABLE_MODEL_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Script s{entry.path().filename().string(),
                 {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
        Script half{s.name + " (first half)", {s.bytes.begin(), s.bytes.begin() + s.bytes.size() / 2}};
        scripts.push_back(std::move(s));
        scripts.push_back(std::move(half));
    }
    std::sort(scripts.begin(), scripts.end(), [](const Script& a, const Script& b) { return a.name < b.name; });
    return scripts;
}

TEST(TableModelScript, EachScriptFindsTheTableAsAFreshProcessWould) {
    const std::vector<Script> scripts = Scripts();
    ASSERT_GE(scripts.size(), 2u);
    // The first script runs first in the process, the others after scripts before them; then the other
    // way round, so that each one also runs after every other.
    std::vector<std::string> forward;
    for (const Script& s : scripts) {
        forward.push_back(tavlero::fuzz::DescribeTableModelScript(s.bytes));
    }
    for (std::size_t i = scripts.size(); i-- > 0;) {
        EXPECT_EQ(tavlero::fuzz::DescribeTableModelScript(scripts[i].bytes), forward[i]) << scripts[i].name;
    }
    // The games really were played, so the comparison compares something.
    EXPECT_NE(forward.front(), forward.back());
}

} // namespace
