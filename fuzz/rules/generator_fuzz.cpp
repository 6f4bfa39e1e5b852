// The move generators on arbitrary positions: the board windows' move list, the search's counting
// and its successor lists must all agree with the plain generator, entry for entry and board for
// board. Byte 0 picks the board (even 10x10, odd 8x8), byte 1 the side to move, and each further
// byte one square: 0-3 empty, 4 and 5 a man and a king of side 0, 6 and 7 those of side 1.

#include "rules/draughts_rules.h"
#include "rules/move_applier.h"
#include "rules/reference_rules.h"
#include "rules/successors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace tavlero;

using Played = std::vector<std::pair<Board, std::uint32_t>>;

template <class G, int Side> void Check(const Snapshot& position, const Dimension& dim) {
    ReferenceRules reference(dim);
    const std::vector<MoveEntry> expected = reference.GenerateMoves(position, Side);

    CDraughtsRules rules(dim);
    rules.GenerateMoves(position, Side);
    if (rules.EntryCount() != expected.size()) {
        std::abort();
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const auto route = rules.Route(k);
        const auto captures = rules.Captures(k);
        const auto targets = rules.Targets(k);
        if (!std::equal(route.begin(), route.end(), expected[k].route.begin(), expected[k].route.end()) ||
            !std::equal(captures.begin(), captures.end(), expected[k].captured.begin(),
                        expected[k].captured.end()) ||
            !std::equal(targets.begin(), targets.end(), expected[k].targets.begin(),
                        expected[k].targets.end())) {
            std::abort();
        }
    }

    // The reference's moves played one by one, merged by start, final square and captured pieces.
    std::map<std::tuple<int, int, std::vector<int>>, std::pair<Board, std::uint32_t>> moves;
    std::uint64_t listed = 0;
    for (const MoveEntry& e : expected) {
        std::vector<int> captured = e.captured;
        std::sort(captured.begin(), captured.end());
        for (int t : e.targets) {
            Snapshot played = position;
            PlayOnBoard(played, e.route.front(), t, e.captured, dim);
            auto& move = moves[{e.route.front(), t, captured}];
            move.first = played.board;
            ++move.second;
            ++listed;
        }
    }
    Played want;
    for (const auto& [key, move] : moves) {
        want.push_back(move);
    }
    std::sort(want.begin(), want.end());

    const bits::Position p = bits::ReadPosition<G>(position, Side);
    bits::CaptureGroups groups;
    const bits::MoveCount n = bits::CountMoves<G, Side>(bits::ViewOf<G>(p), groups);
    if (n.listed != listed || n.distinct != want.size()) {
        std::abort();
    }
    bits::SuccessorList list;
    list.Generate<G, Side>(p);
    Played got;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        got.emplace_back(bits::WritePosition<G>(list.After<G, Side>(p, i), 1 - Side).board, list.RoutesOf(i));
    }
    std::sort(got.begin(), got.end());
    if (got != want || list.Routes() != listed) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool small = (data[0] & 1) != 0;
    const Dimension& dim = small ? Dimension8x8() : Dimension10x10();
    const int side = data[1] & 1;
    static constexpr std::uint8_t kPieces[8] = {kEmpty,    kEmpty,     kEmpty,    kEmpty,
                                                kManSide0, kKingSide0, kManSide1, kKingSide1};
    Snapshot position;
    for (int n = 1; n <= dim.GetSquareCount() && static_cast<std::size_t>(n + 1) < size; ++n) {
        position[n] = kPieces[data[n + 1] & 7];
    }
    if (small) {
        side == 0 ? Check<bits::Board8, 0>(position, dim) : Check<bits::Board8, 1>(position, dim);
    } else {
        side == 0 ? Check<bits::Board10, 0>(position, dim) : Check<bits::Board10, 1>(position, dim);
    }
    return 0;
}
