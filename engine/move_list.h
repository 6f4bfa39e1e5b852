#pragma once
// The legal moves of a search position as the toggles the search plays, in the move generator's
// order (which fixes the place a hash table entry remembers). The generator hands out the position
// each move leads to; the toggles are the difference.

#include "engine/state.h"
#include "rules/successors.h"

#include <cstddef>
#include <vector>

namespace tavlero::engine {

template <class G> bool ListMoves(const State& s, bits::SuccessorList& list, std::vector<SearchMove>& out) {
    const bits::Position view = s.View();
    const std::size_t n =
        s.side == 0 ? list.template Generate<G, 0>(view) : list.template Generate<G, 1>(view);
    out.resize(n);
    const Bits enemy = view.otherMen | view.otherKings;
    for (std::size_t i = 0; i < n; ++i) {
        const bits::Position after =
            s.side == 0 ? list.template After<G, 0>(view, i) : list.template After<G, 1>(view, i);
        out[i] = SearchMove{after.otherMen ^ view.men, after.otherKings ^ view.kings,
                            enemy & ~(after.men | after.kings)};
    }
    return list.IsCapture();
}

} // namespace tavlero::engine
