// The journal of kept results read from arbitrary bytes (a file cut off by a crash, or damaged): no
// crash, no result without a key, none twice, and each one read writes and reads back the same.

#include "server/result_journal.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

bool Same(const tavlero::server::FinishedGame& a, const tavlero::server::FinishedGame& b) {
    return a.key == b.key && a.table == b.table && a.userId == b.userId && a.points == b.points &&
           a.count == b.count && a.reason == b.reason && a.moveCount == b.moveCount;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tavlero::server::ResultJournal;
    const auto unstored =
        ResultJournal::Unstored(std::string_view(reinterpret_cast<const char*>(data), size));
    std::set<std::uint64_t> keys;
    for (const auto& game : unstored) {
        if (game.key == 0 || !keys.insert(game.key).second) {
            std::abort();
        }
        const auto again = ResultJournal::Unstored(ResultJournal::KeptLine(game));
        if (again.size() != 1 || !Same(again.front(), game)) {
            std::abort();
        }
    }
    return 0;
}
