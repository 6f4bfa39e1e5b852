#pragma once
// Legal moves of one side: compulsory and maximal capture, men capturing backwards, flying kings,
// captured pieces staying on the board until the move ends.
//
// The result is a list of entries, each a start square with its route so far, its captured squares
// and its possible final squares. The order of the entries fixes the route index that travels with
// every move, so it follows one rule: ascending start square, then a depth-first walk trying the
// directions 0..3 at every step and a king's landing squares from the nearest outwards.
//
// The search works in place on one work board and one marker board and restores both on the way
// back; the result lists are flat arrays that keep their capacity between calls, so a call allocates
// nothing once the lists have grown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/board.h"
#include "rules/geometry.h"

namespace tavlero {

class CDraughtsRules {
    struct Entry {
        std::uint32_t routeBegin;
        std::uint32_t routeLength;
        std::uint32_t captureBegin;
        std::uint32_t captureLength;
        std::uint32_t targetBegin;
        std::uint32_t targetLength;
    };

public:
    explicit CDraughtsRules(const Dimension& dimension);

    // Replaces the result with the legal moves of `side` (0, or any other value for side 1).
    void GenerateMoves(const Snapshot& position, int side);

    void GetMovablePieces(std::vector<int>& out) const;
    void GetTargets(int from, std::vector<int>& out) const;
    void GetRoutes(int from, int to, std::vector<std::vector<int>>& out) const;
    // The (index+1)-th route of GetRoutes(from, to); both outputs stay empty without such a route.
    void GetRoute(int from, int to, int index, std::vector<int>& route, std::vector<int>& captured) const;

    std::size_t EntryCount() const { return m_entries.size(); }
    bool HasMoves() const { return !m_entries.empty(); }
    std::span<const int> Route(std::size_t k) const {
        const Entry& e = m_entries[k];
        return {m_routeData.data() + e.routeBegin, e.routeLength};
    }
    std::span<const int> Captures(std::size_t k) const {
        const Entry& e = m_entries[k];
        return {m_captureData.data() + e.captureBegin, e.captureLength};
    }
    std::span<const int> Targets(std::size_t k) const {
        const Entry& e = m_entries[k];
        return {m_targetData.data() + e.targetBegin, e.targetLength};
    }

    // The steps of the search, usable on their own against the work board.
    struct Landings {
        int count = 0;
        std::array<int, 10> squares{};
    };
    bool CaptureStep(int s, int d, int& captured, Landings& landings) const;
    int LongestCapture(int s);
    bool SimpleMoves(int s, std::vector<int>& out) const;

    const Snapshot& WorkBoard() const { return m_work; }
    Snapshot& WorkBoard() { return m_work; }
    const Snapshot& MarkerBoard() const { return m_marker; }
    const Dimension& GetDimension() const { return *m_dimension; }
    // The square one step from s in direction d, or 0 off the board.
    int Next(int s, int d) const { return m_step[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)]; }

private:
    // Squares as bits (bit n for square n), to find without a walk which pieces can capture at all.
    using Bits = std::uint64_t;
    struct SideBits {
        Bits men = 0;
        Bits kings = 0;
        Bits enemy = 0;
        Bits empty = 0;
    };
    SideBits ReadBits(std::uint8_t sideNibble) const;
    // Every square one step in direction d from a square of `bits`.
    Bits Shift(Bits bits, int d) const {
        const auto& parts = m_shift[static_cast<std::size_t>(d)];
        return (((bits & parts[0].from) << parts[0].left) >> parts[0].right) |
               (((bits & parts[1].from) << parts[1].left) >> parts[1].right);
    }
    // The pieces of the side for which a capture step exists in the current position.
    Bits CaptureStarts(const SideBits& b) const;

    void EnumerateCaptures(int s, int m, int k);
    void AddCaptureEntry(int depth, const Landings& landings);
    bool IsMarked(int square) const { return m_marker[square] == kCapturedMark; }

    const Dimension* m_dimension;
    int m_squareCount;
    // Neighbour table derived from the dimension once: [square][direction] → square or 0.
    std::array<std::array<std::uint8_t, 4>, kBoardBytes> m_step{};
    // The same table as bit shifts: per direction at most two distances, each with the squares it
    // applies to.
    struct ShiftPart {
        Bits from = 0;
        int distance = 0;
        unsigned left = 0;  // distance when positive
        unsigned right = 0; // minus the distance when negative
    };
    std::array<std::array<ShiftPart, 2>, 4> m_shift{};
    Bits m_squares = 0; // the playable squares

    Snapshot m_work;
    Snapshot m_marker;

    std::vector<Entry> m_entries;
    std::vector<int> m_routeData;
    std::vector<int> m_captureData;
    std::vector<int> m_targetData;

    // The route and captured squares of the sequence being walked. A sequence captures at most every
    // piece of one side, so 32 levels are more than any board can ask for.
    std::array<int, 32> m_routeStack{};
    std::array<int, 32> m_captureStack{};
};

} // namespace tavlero
