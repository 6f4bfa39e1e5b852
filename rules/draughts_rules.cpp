#include "rules/draughts_rules.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlero {

CDraughtsRules::CDraughtsRules(const Dimension& dimension)
    : m_dimension(&dimension), m_squareCount(dimension.GetSquareCount()) {
    for (int s = 1; s <= m_squareCount; ++s) {
        for (int d = 0; d < 4; ++d) {
            m_step[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] =
                static_cast<std::uint8_t>(dimension.Step(s, d));
        }
    }
    for (int s = 1; s <= m_squareCount; ++s) {
        m_squares |= Bits{1} << s;
    }
    for (int d = 0; d < 4; ++d) {
        auto& parts = m_shift[static_cast<std::size_t>(d)];
        for (int s = 1; s <= m_squareCount; ++s) {
            const int t = Next(s, d);
            if (t == 0) {
                continue;
            }
            const int distance = t - s;
            std::size_t i = 0;
            while (i < parts.size() && parts[i].from != 0 && parts[i].distance != distance) {
                ++i;
            }
            if (i == parts.size()) {
                throw std::logic_error("board geometry with more than two step distances per direction");
            }
            parts[i].distance = distance;
            parts[i].left = static_cast<unsigned>(std::max(distance, 0));
            parts[i].right = static_cast<unsigned>(std::max(-distance, 0));
            parts[i].from |= Bits{1} << s;
        }
    }
}

CDraughtsRules::SideBits CDraughtsRules::ReadBits(std::uint8_t c) const {
    Bits empty = 0;
    Bits own = 0;
    Bits men = 0;
#if defined(__SSE2__)
    // Sixteen squares at a time: one comparison per class, one mask move.
    const __m128i zero = _mm_setzero_si128();
    const __m128i sideMask = _mm_set1_epi8(static_cast<char>(0xF0));
    const __m128i sideValue = _mm_set1_epi8(static_cast<char>(c));
    const __m128i manValue = _mm_set1_epi8(static_cast<char>(c | kKindMan));
    int s = 0;
    for (; s + 16 <= kBoardBytes; s += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_work.board.data() + s));
        const __m128i isEmpty = _mm_cmpeq_epi8(v, zero);
        const __m128i isSide = _mm_cmpeq_epi8(_mm_and_si128(v, sideMask), sideValue);
        empty |= static_cast<Bits>(static_cast<std::uint32_t>(_mm_movemask_epi8(isEmpty))) << s;
        own |= static_cast<Bits>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(isEmpty, isSide))))
               << s;
        men |= static_cast<Bits>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, manValue)))) << s;
    }
#else
    int s = 0;
#endif
    for (; s < kBoardBytes; ++s) {
        const std::uint8_t p = m_work[s];
        const Bits bit = Bits{1} << s;
        if (p == 0) {
            empty |= bit;
        } else if (SideNibble(p) == c) {
            own |= bit;
            men |= p == (c | kKindMan) ? bit : 0;
        }
    }
    SideBits b;
    b.empty = empty & m_squares;
    b.men = men & m_squares;
    b.kings = own & ~men & m_squares;
    b.enemy = ~empty & ~own & m_squares;
    return b;
}

CDraughtsRules::Bits CDraughtsRules::CaptureStarts(const SideBits& b) const {
    Bits starts = 0;
    for (int d = 0; d < 4; ++d) {
        const int back = (d + 2) % 4;
        // Enemy pieces with an empty square right behind them, seen from direction d.
        const Bits victims = Shift(b.empty, back) & b.enemy;
        Bits ray = Shift(victims, back);
        starts |= ray & b.men;
        if (b.kings != 0) {
            // A king sees the victim across any run of empty squares.
            for (Bits seen = ray; seen != 0;) {
                starts |= seen & b.kings;
                seen = Shift(seen & b.empty, back);
            }
        }
    }
    return starts;
}

bool CDraughtsRules::CaptureStep(int s, int d, int& captured, Landings& landings) const {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return false;
    }
    const auto dir = static_cast<std::size_t>(d);
    if (IsMan(p)) {
        const int q = m_step[static_cast<std::size_t>(s)][dir];
        if (q == 0) {
            return false;
        }
        const std::uint8_t victim = m_work[q];
        if (victim == 0 || SideNibble(victim) == SideNibble(p)) {
            return false;
        }
        const int t = m_step[static_cast<std::size_t>(q)][dir];
        if (t == 0 || m_work[t] != 0) {
            return false;
        }
        captured = q;
        landings.count = 1;
        landings.squares[0] = t;
        return true;
    }
    // A king: the first piece along the diagonal, then every empty square directly beyond it.
    int q = m_step[static_cast<std::size_t>(s)][dir];
    while (q != 0 && m_work[q] == 0) {
        q = m_step[static_cast<std::size_t>(q)][dir];
    }
    if (q == 0 || SideNibble(m_work[q]) == SideNibble(p)) {
        return false;
    }
    int count = 0;
    for (int t = m_step[static_cast<std::size_t>(q)][dir]; t != 0 && m_work[t] == 0;
         t = m_step[static_cast<std::size_t>(t)][dir]) {
        landings.squares[static_cast<std::size_t>(count++)] = t;
    }
    if (count == 0) {
        return false;
    }
    captured = q;
    landings.count = count;
    return true;
}

int CDraughtsRules::LongestCapture(int s) {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return 0;
    }
    int best = 0;
    Landings landings;
    for (int d = 0; d < 4; ++d) {
        int c = 0;
        if (!CaptureStep(s, d, c, landings) || IsMarked(c)) {
            continue;
        }
        m_marker[c] = kCapturedMark;
        m_work[s] = 0;
        for (int i = 0; i < landings.count; ++i) {
            const int t = landings.squares[static_cast<std::size_t>(i)];
            m_work[t] = p;
            best = std::max(best, LongestCapture(t) + 1);
            m_work[t] = 0;
        }
        m_marker[c] = 0;
        m_work[s] = p;
    }
    return best;
}

void CDraughtsRules::AddCaptureEntry(int depth, const Landings& landings) {
    const auto length = static_cast<std::uint32_t>(depth + 1);
    Entry e{};
    e.routeBegin = static_cast<std::uint32_t>(m_routeData.size());
    e.routeLength = length;
    e.captureBegin = static_cast<std::uint32_t>(m_captureData.size());
    e.captureLength = length;
    e.targetBegin = static_cast<std::uint32_t>(m_targetData.size());
    e.targetLength = static_cast<std::uint32_t>(landings.count);
    m_routeData.insert(m_routeData.end(), m_routeStack.begin(), m_routeStack.begin() + length);
    m_captureData.insert(m_captureData.end(), m_captureStack.begin(), m_captureStack.begin() + length);
    m_targetData.insert(m_targetData.end(), landings.squares.begin(), landings.squares.begin() + landings.count);
    m_entries.push_back(e);
}

void CDraughtsRules::EnumerateCaptures(int s, int m, int k) {
    const std::uint8_t p = m_work[s];
    if (p == 0) {
        return;
    }
    Landings landings;
    for (int d = 0; d < 4; ++d) {
        int c = 0;
        if (!CaptureStep(s, d, c, landings) || IsMarked(c)) {
            continue;
        }
        m_routeStack[static_cast<std::size_t>(k)] = s;
        m_captureStack[static_cast<std::size_t>(k)] = c;
        if (k + 1 == m) {
            AddCaptureEntry(k, landings);
            continue;
        }
        m_marker[c] = kCapturedMark;
        m_work[s] = 0;
        for (int i = 0; i < landings.count; ++i) {
            const int t = landings.squares[static_cast<std::size_t>(i)];
            m_work[t] = p;
            EnumerateCaptures(t, m, k + 1);
            m_work[t] = 0;
        }
        m_work[s] = p;
        m_marker[c] = 0;
    }
}

bool CDraughtsRules::SimpleMoves(int s, std::vector<int>& out) const {
    const std::uint8_t p = m_work[s];
    const std::size_t before = out.size();
    const auto& next = m_step[static_cast<std::size_t>(s)];
    if (IsMan(p)) {
        // Side 1 (byte above 15) moves down the board, side 0 up.
        const int first = p > 15 ? 2 : 0;
        for (int d = first; d < first + 2; ++d) {
            const int t = next[static_cast<std::size_t>(d)];
            if (t != 0 && m_work[t] == 0) {
                out.push_back(t);
            }
        }
    } else if (p != 0) {
        for (int d = 0; d < 4; ++d) {
            for (int t = next[static_cast<std::size_t>(d)]; t != 0 && m_work[t] == 0;
                 t = m_step[static_cast<std::size_t>(t)][static_cast<std::size_t>(d)]) {
                out.push_back(t);
            }
        }
    }
    return out.size() != before;
}

void CDraughtsRules::GenerateMoves(const Snapshot& position, int side) {
    m_work.board = position.board;
    m_marker.board.fill(0);
    m_entries.clear();
    m_routeData.clear();
    m_captureData.clear();
    m_targetData.clear();

    const std::uint8_t c = SideNibbleOf(side);
    const SideBits bits = ReadBits(c);

    // Only a piece with a first capture step can have a longest capture above 0; asking every other
    // piece would give 0, so they are skipped without changing the result.
    Bits starts = CaptureStarts(bits);
    if (starts != 0) {
        std::array<std::uint8_t, kBoardBytes> longest{};
        int maxCapture = 0;
        for (Bits b = starts; b != 0; b &= b - 1) {
            const int s = std::countr_zero(b);
            const int n = LongestCapture(s);
            longest[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(n);
            maxCapture = std::max(maxCapture, n);
        }
        for (Bits b = starts; b != 0; b &= b - 1) {
            const int s = std::countr_zero(b);
            if (longest[static_cast<std::size_t>(s)] == maxCapture) {
                EnumerateCaptures(s, maxCapture, 0);
            }
        }
        return;
    }

    // A piece without an empty neighbour in one of its directions has no simple move.
    const std::size_t forward = side != 0 ? 2 : 0;
    const Bits menFree =
        bits.men & (Shift(bits.empty, static_cast<int>((forward + 2) % 4)) | Shift(bits.empty, static_cast<int>(forward + 3) % 4));
    Bits kingsFree = 0;
    if (bits.kings != 0) {
        for (int d = 0; d < 4; ++d) {
            kingsFree |= Shift(bits.empty, d);
        }
        kingsFree &= bits.kings;
    }
    for (Bits b = menFree | kingsFree; b != 0; b &= b - 1) {
        const int s = std::countr_zero(b);
        const auto begin = static_cast<std::uint32_t>(m_targetData.size());
        if (SimpleMoves(s, m_targetData)) {
            Entry e{};
            e.routeBegin = static_cast<std::uint32_t>(m_routeData.size());
            e.routeLength = 1;
            e.captureBegin = static_cast<std::uint32_t>(m_captureData.size());
            e.captureLength = 0;
            e.targetBegin = begin;
            e.targetLength = static_cast<std::uint32_t>(m_targetData.size()) - begin;
            m_routeData.push_back(s);
            m_entries.push_back(e);
        }
    }
}

void CDraughtsRules::GetMovablePieces(std::vector<int>& out) const {
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        out.push_back(Route(k)[0]);
    }
}

void CDraughtsRules::GetTargets(int from, std::vector<int>& out) const {
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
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

void CDraughtsRules::GetRoutes(int from, int to, std::vector<std::vector<int>>& out) const {
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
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
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        const auto targets = Targets(k);
        if (Route(k)[0] != from || std::find(targets.begin(), targets.end(), to) == targets.end()) {
            continue;
        }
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
