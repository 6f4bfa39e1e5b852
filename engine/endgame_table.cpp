/*
 * Looks positions up in one array of byte values, and gets that array from a file or by working it
 * out. A position's material gives the offset of a table, its number within the material the place
 * in it; both come from TableLayout, so the array must be in that layout's order. Loading tries
 * each folder in turn and builds only when none has a file that passes.
 */
#include "engine/endgame_table.h"

#include "engine/endgame_build.h"
#include "engine/endgame_file.h"

#include <cstdio>

namespace tavlero::engine {

template <class G> EndgameTable<G>::EndgameTable() : m_values(BuildEndgameTables<G>()) {}

// The length is taken on trust: Probe indexes without a bounds check, so there must be
// TableLayout<G>::total values.
template <class G> EndgameTable<G>::EndgameTable(std::vector<std::uint8_t> values) : m_values(std::move(values)) {}

template <class G> std::optional<TableValue> EndgameTable<G>::Probe(const State& s) const {
    const int us = s.Pieces(s.side);
    const int them = s.Pieces(1 - s.side);
    // A man on its crowning row comes only from a position set up from outside; no table has it.
    if (us + them > kTablePieces || them == 0 || (s.men[0] & G::kTables.promotion[0]) != 0 ||
        (s.men[1] & G::kTables.promotion[1]) != 0) {
        return std::nullopt;
    }
    // Tested after the other side's pieces, so an empty board has already been answered with
    // nullopt.
    if (us == 0) {
        return TableValue{-1, 0}; // nothing left to move
    }
    const bits::Position p = s.View();
    // Both sides have a piece here and there are at most four, so the layout has filled in this
    // code's index and offset.
    const auto code = static_cast<std::size_t>(endgame::MaterialOf(p));
    const TableLayout<G>& layout = TableLayout<G>::Get();
    const MaterialIndex<G>& index = layout.index[code];
    const std::uint8_t v =
        m_values[layout.offset[code] + (s.side == 0 ? index.template Index<false>(p) : index.template Index<true>(p))];
    if (v == 0) {
        return TableValue{0, 0};
    }
    // The stored byte is one more than the plies: 4 is a win in 3, 3 a loss in 2, and 1 a loss in
    // 0.
    return TableValue{TableValueWins(v) ? 1 : -1, v - 1};
}

template <class G> std::unique_ptr<EndgameTable<G>> LoadOrBuildEndgameTable(const std::atomic<bool>* stop) {
    const std::string name = TableFileName<G>();
    for (const std::filesystem::path& folder : TableFolders()) {
        const std::filesystem::path path = folder / name;
        auto values = ReadTableFile<G>(path);
        if (values) {
            return std::make_unique<EndgameTable<G>>(std::move(*values));
        }
        // A missing file is passed over silently; a refused one is reported, and the next folder
        // is still tried.
        if (values.error() != TableFileError::kMissing) {
            std::fprintf(stderr, "tavlero: endgame tables %s refused: %s\n", path.c_str(),
                         DescribeTableFileError(values.error()));
        }
    }
    std::fprintf(stderr, "tavlero: no sound endgame tables file %s; working the tables out in memory\n",
                 name.c_str());
    std::vector<std::uint8_t> values = BuildEndgameTables<G>(stop);
    // No values means that the build was stopped.
    if (values.empty()) {
        return nullptr;
    }
    return std::make_unique<EndgameTable<G>>(std::move(values));
}

template class EndgameTable<bits::Board10>;
template class EndgameTable<bits::Board8>;
template std::unique_ptr<EndgameTable<bits::Board10>> LoadOrBuildEndgameTable(const std::atomic<bool>*);
template std::unique_ptr<EndgameTable<bits::Board8>> LoadOrBuildEndgameTable(const std::atomic<bool>*);

} // namespace tavlero::engine
