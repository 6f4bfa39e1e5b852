/*
 * Generates moves by trying them out on a work board. GenerateMoves copies the position in and
 * asks LongestCapture for each own piece's best capture. If there is one, EnumerateCaptures lists
 * only the sequences of the overall greatest length; otherwise SimpleMoves supplies the moves.
 * Both capture recursions rely on CaptureStep and change m_work and m_marker, so they must undo
 * each change before trying the next direction.
 */
#include "rules/reference_rules.h"

#include <algorithm>

namespace tavlero {

// Marks are not looked at here, so callers test IsMarked themselves. They may read `captured` only
// after a true return.
bool ReferenceRules::CaptureStep(int s, int d, int& captured, std::vector<int>& landings) const {
    landings.clear();
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return false;
    }
    if (IsMan(p)) {
        const int q = m_dimension.Step(s, d);
        // Step gives 0 beyond the edge, which is no square of the board.
        const int t = q != 0 ? m_dimension.Step(q, d) : 0;
        if (t == 0 || m_work[q] == 0 || SideNibble(m_work[q]) == SideNibble(p) || m_work[t] != 0) {
            return false;
        }
        captured = q;
        landings.push_back(t);
        return true;
    }
    // A king: the first piece along the diagonal, then every empty square directly beyond it.
    int q = m_dimension.Step(s, d);
    while (q != 0 && m_work[q] == 0) {
        q = m_dimension.Step(q, d);
    }
    if (q == 0 || SideNibble(m_work[q]) == SideNibble(p)) {
        return false;
    }
    // Landings end at the next piece or the edge; if that comes directly behind the captured
    // piece, the list is empty and the step fails.
    for (int t = m_dimension.Step(q, d); t != 0 && m_work[t] == 0; t = m_dimension.Step(t, d)) {
        landings.push_back(t);
    }
    captured = q;
    return !landings.empty();
}

int ReferenceRules::LongestCapture(int s) {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return 0;
    }
    int best = 0;
    for (int d = 0; d < 4; ++d) {
        int c = 0;
        std::vector<int> landings;
        if (!CaptureStep(s, d, c, landings) || IsMarked(c)) {
            continue;
        }
        // The captured piece stays on the work board and is only marked: it still blocks the way
        // and cannot be taken twice.
        m_marker[c] = kCapturedMark;
        // The start square is emptied so that the piece may cross it or land on it later in the
        // same capture.
        m_work[s] = 0;
        for (int t : landings) {
            // The piece goes down unchanged, so a man passing over its promotion row goes on
            // capturing as a man.
            m_work[t] = p;
            best = std::max(best, LongestCapture(t) + 1);
            m_work[t] = 0;
        }
        m_marker[c] = 0;
        m_work[s] = p;
    }
    return best;
}

void ReferenceRules::EnumerateCaptures(int s, int m, int k, std::vector<int>& route,
                                       std::vector<int>& captured, std::vector<MoveEntry>& out) {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return;
    }
    for (int d = 0; d < 4; ++d) {
        int c = 0;
        std::vector<int> landings;
        if (!CaptureStep(s, d, c, landings) || IsMarked(c)) {
            continue;
        }
        route.push_back(s);
        captured.push_back(c);
        // k captures are already made, so this one is the last and all its landings become the
        // targets of one entry. With m = 2, the call at k = 0 adds the start and the call at k = 1
        // adds the intermediate square and stores the entry.
        if (k + 1 == m) {
            out.push_back(MoveEntry{route, captured, landings});
        } else {
            m_marker[c] = kCapturedMark;
            m_work[s] = 0;
            // A landing from which m cannot be reached simply adds nothing.
            for (int t : landings) {
                m_work[t] = p;
                EnumerateCaptures(t, m, k + 1, route, captured, out);
                m_work[t] = 0;
            }
            m_work[s] = p;
            m_marker[c] = 0;
        }
        route.pop_back();
        captured.pop_back();
    }
}

bool ReferenceRules::SimpleMoves(int s, std::vector<int>& out) const {
    const std::uint8_t p = m_work[s];
    const std::size_t before = out.size();
    if (IsMan(p)) {
        // Side 1 (byte above 15) moves down the board, side 0 up.
        const int first = p > 15 ? 2 : 0;
        // Only simple moves are limited to two directions; captures try all four, for men too.
        for (int d = first; d < first + 2; ++d) {
            const int t = m_dimension.Step(s, d);
            if (t != 0 && m_work[t] == 0) {
                out.push_back(t);
            }
        }
    } else if (p != 0) {
        for (int d = 0; d < 4; ++d) {
            for (int t = m_dimension.Step(s, d); t != 0 && m_work[t] == 0; t = m_dimension.Step(t, d)) {
                out.push_back(t);
            }
        }
    }
    return out.size() != before;
}

std::vector<MoveEntry> ReferenceRules::GenerateMoves(const Snapshot& position, int side) {
    m_work = position;
    m_marker = Snapshot{};
    std::vector<MoveEntry> out;
    const std::uint8_t c = SideNibbleOf(side);
    const int count = m_dimension.GetSquareCount();
    const auto own = [&](int s) { return m_work[s] != 0 && SideNibble(m_work[s]) == c; };
    std::vector<int> longest(static_cast<std::size_t>(count) + 1, 0);
    int best = 0;
    for (int s = 1; s <= count; ++s) {
        if (own(s)) {
            longest[static_cast<std::size_t>(s)] = LongestCapture(s);
            best = std::max(best, longest[static_cast<std::size_t>(s)]);
        }
    }
    if (best > 0) {
        for (int s = 1; s <= count; ++s) {
            // If one piece can take 2 and another 3, best is 3 and only the second is enumerated.
            if (own(s) && longest[static_cast<std::size_t>(s)] == best) {
                std::vector<int> route;
                std::vector<int> captured;
                EnumerateCaptures(s, best, 0, route, captured, out);
            }
        }
        return out;
    }
    for (int s = 1; s <= count; ++s) {
        std::vector<int> targets;
        if (own(s) && SimpleMoves(s, targets)) {
            out.push_back(MoveEntry{{s}, {}, std::move(targets)});
        }
    }
    return out;
}

} // namespace tavlero
