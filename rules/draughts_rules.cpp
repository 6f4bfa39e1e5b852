/*
 * Builds the move list for one position and answers queries on it. Generate looks for captures
 * first: if a piece can capture, the search fills the list through ListSink and simple moves are
 * not tried, otherwise each piece that can move gets one entry. The queries scan that list from
 * the front and append to the caller's vectors without clearing them, so GenerateMoves has to run
 * first and its result stays valid until the next call.
 */
#include "rules/draughts_rules.h"

#include "rules/capture_search.h"

#include <algorithm>
#include <stdexcept>

namespace tavlero {

using bits::BitAt;
using bits::Bits;

// Builds the result list: every sequence of the greatest length found so far, in walk order.
template <class G> struct CDraughtsRules::ListSink {
    CDraughtsRules& rules;
    int longest = 0;

    // The route holds the start and the squares between captures but not the final one, so it is
    // as long as the capture list. Two captures with three possible landings write 2 + 2 + 3 = 7
    // values and an entry with lengths 2, 2 and 3.
    template <int D, class Search> void Add(const Search& search, int length, Bits landings) {
        if (length < longest) {
            return;
        }
        // A longer sequence makes all entries so far illegal. Resetting the two counts drops them
        // and lets their space be overwritten; equal lengths fall through and are appended.
        if (length > longest) {
            longest = length;
            rules.m_entryCount = 0;
            rules.m_dataCount = 0;
        }
        const auto n = static_cast<std::size_t>(length);
        // Landings are counted only while they are written, so a whole line is reserved for them.
        // This must come before the pointer below is taken, because growing the array can move it.
        rules.Reserve(1, 2 * n + static_cast<std::size_t>(G::kLines));
        int* out = rules.m_data.data() + rules.m_dataCount;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = G::Square(search.route[i]);
            out[n + i] = G::Square(search.captured[i]);
        }
        std::size_t targets = 0;
        G::template ForEachNearestFirst<D>(landings, [&](int t) { out[2 * n + targets++] = G::Square(t); });
        // The entry stores an offset, not a pointer, so it stays right when the array grows later.
        rules.m_entries[rules.m_entryCount++] =
            Entry{static_cast<std::uint32_t>(rules.m_dataCount), static_cast<std::uint16_t>(n),
                  static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(targets)};
        rules.m_dataCount += 2 * n + targets;
    }
};

CDraughtsRules::CDraughtsRules(const Dimension& dimension)
    : m_dimension(&dimension), m_tenByTen(dimension.GetLineCount() == bits::Board10::kLines) {
    if (dimension.GetLineCount() != bits::Board10::kLines &&
        dimension.GetLineCount() != bits::Board8::kLines) {
        throw std::invalid_argument("the move generator knows the 8x8 and 10x10 boards only");
    }
    // Simple moves never need more: at most one entry per piece, and each empty square is the target
    // of at most one piece per direction. Only capture lists grow past this.
    m_entries.resize(kMaxSquares);
    m_data.resize(kMaxSquares + 4 * kMaxSquares);
}

template <class G> void CDraughtsRules::Generate(const Snapshot& position, int side) {
    m_entryCount = 0;
    m_dataCount = 0;
    const bits::SideBits b = bits::ViewOf<G>(bits::ReadPosition<G>(position, side != 0 ? 1 : 0));
    if (const bits::CaptureStarts c = bits::FindCaptureStarts<G>(b); c.starts != 0) {
        ListSink<G> sink{*this};
        bits::CaptureSearch<G, ListSink<G>> search{sink};
        search.Run(b, c.starts);
        return;
    }

    // A piece without an empty neighbour in one of its directions has no simple move.
    const Bits menFree = side != 0 ? b.men & (G::template Shift<0>(b.empty) | G::template Shift<1>(b.empty))
                                   : b.men & (G::template Shift<2>(b.empty) | G::template Shift<3>(b.empty));
    // Shifting the empty set one way marks the squares whose neighbour the opposite way is empty:
    // Shift<0> finds pieces with a free square in direction 2. That is why side 1, which moves in
    // directions 2 and 3, is tested above with shifts 0 and 1, and kings with all four.
    const Bits kingsFree = b.kings & (G::template Shift<0>(b.empty) | G::template Shift<1>(b.empty) |
                                      G::template Shift<2>(b.empty) | G::template Shift<3>(b.empty));
    // Clearing the lowest set bit each time (10100 becomes 10000) visits the pieces in ascending
    // order, which the route index depends on.
    for (Bits movers = menFree | kingsFree; movers != 0; movers &= movers - 1) {
        const int s = bits::Lowest(movers);
        // Writes without Reserve: the constructor's sizes cover every list of simple moves, and
        // the arrays never shrink.
        int* out = m_data.data() + m_dataCount;
        std::size_t n = 0;
        out[n++] = G::Square(s);
        // The source is a single piece, so the set holds one square at most, and none when that
        // step is blocked.
        const auto add = [&](Bits targets) {
            if (targets != 0) {
                out[n++] = G::Square(bits::Lowest(targets));
            }
        };
        if ((menFree & BitAt(s)) != 0) {
            // Side 1 moves down the board (directions 2, 3), side 0 up (0, 1).
            if (side != 0) {
                add(G::template Shift<2>(BitAt(s)) & b.empty);
                add(G::template Shift<3>(BitAt(s)) & b.empty);
            } else {
                add(G::template Shift<0>(BitAt(s)) & b.empty);
                add(G::template Shift<1>(BitAt(s)) & b.empty);
            }
        } else {
            bits::ForEachDirection([&]<int D>() {
                G::template ForEachNearestFirst<D>(G::template EmptyRun<D>(s, b.empty),
                                                   [&](int t) { out[n++] = G::Square(t); });
            });
        }
        // The start counts as a route of length 1, nothing is captured, and the rest are targets:
        // a man with two free squares has n = 3 and two targets.
        m_entries[m_entryCount++] =
            Entry{static_cast<std::uint32_t>(m_dataCount), 1, 0, static_cast<std::uint16_t>(n - 1)};
        m_dataCount += n;
    }
}

void CDraughtsRules::GenerateMoves(const Snapshot& position, int side) {
    if (m_tenByTen) {
        Generate<bits::Board10>(position, side);
    } else {
        Generate<bits::Board8>(position, side);
    }
}

// A piece with several capture routes has several entries and is then listed once for each.
void CDraughtsRules::GetMovablePieces(std::vector<int>& out) const {
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        out.push_back(Route(k)[0]);
    }
}

// Different routes from one square can end on the same target, so a value already in the output is
// skipped.
void CDraughtsRules::GetTargets(int from, std::vector<int>& out) const {
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        if (Route(k)[0] != from) {
            continue;
        }
        for (int t : Targets(k)) {
            if (std::find(out.begin(), out.end(), t) == out.end()) {
                out.push_back(t);
            }
        }
    }
}

// Uses the same filter and order as GetRoute, so a position in this output is the index to pass
// there. Change both together.
void CDraughtsRules::GetRoutes(int from, int to, std::vector<std::vector<int>>& out) const {
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        const auto targets = Targets(k);
        if (Route(k)[0] != from || std::find(targets.begin(), targets.end(), to) == targets.end()) {
            continue;
        }
        const auto route = Route(k);
        std::vector<int> full(route.begin(), route.end());
        full.push_back(to);
        out.push_back(std::move(full));
    }
}

void CDraughtsRules::GetRoute(int from, int to, int index, std::vector<int>& route,
                              std::vector<int>& captured) const {
    int match = 0;
    for (std::size_t k = 0; k < m_entryCount; ++k) {
        const auto targets = Targets(k);
        if (Route(k)[0] != from || std::find(targets.begin(), targets.end(), to) == targets.end()) {
            continue;
        }
        // Counts matching entries only. If entries 3, 7 and 9 match, index 1 passes over 3 and
        // takes 7. A negative or too large index matches nothing and leaves both outputs as they
        // were.
        if (match++ != index) {
            continue;
        }
        const auto r = Route(k);
        route.insert(route.end(), r.begin(), r.end());
        route.push_back(to);
        const auto c = Captures(k);
        captured.insert(captured.end(), c.begin(), c.end());
        return;
    }
}

} // namespace tavlero
