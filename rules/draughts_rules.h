#pragma once
// Legal moves of one side: compulsory and maximal capture, men capturing backwards, flying kings,
// captured pieces staying on the board until the move ends.
//
// The result is a list of entries, each a start square with its route so far, its captured squares
// and its possible final squares. The order of the entries fixes the route index that travels with
// every move, so it follows one rule: ascending start square, then a depth-first walk trying the
// directions 0..3 at every step and a king's landing squares from the nearest outwards.
//
// The search works in place and restores everything on the way back; the result lives in one flat
// array that keeps its capacity between calls, so a call allocates nothing once it has grown.
//
// Inside, GenerateMoves reads the position once into bit sets laid out so that every diagonal step
// is one constant shift (one unused bit after every two rows), and walks the captures on those
// sets: the piece in hand is lifted, each captured piece stays on the board but can no longer be
// taken, and both are put back on the way up. The byte-board steps below (CaptureStep,
// LongestCapture, SimpleMoves) are the same rules square by square, kept for callers that examine a
// single square.

#include "rules/board.h"
#include "rules/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

namespace detail {
// A position as the side to move sees it, as bit sets (the layout is described where it is built).
struct SideBits {
    std::uint64_t empty = 0;
    std::uint64_t men = 0;   // own men
    std::uint64_t kings = 0; // own pieces that are not men
    std::uint64_t enemy = 0; // every piece not of the side
    // Filled by GenerateMoves only: the pieces of the other side, for counting its replies.
    std::uint64_t otherMen = 0;
    std::uint64_t otherKings = 0;
};
} // namespace detail

class CDraughtsRules {
    struct Entry {
        std::uint32_t begin; // route, then captured squares, then targets, one after another
        std::uint16_t routeLength;
        std::uint16_t captureLength;
        std::uint16_t targetLength;
    };

public:
    struct MoveCount {
        std::uint64_t listed = 0;   // every route with every target
        std::uint64_t distinct = 0; // same start, final square and captured squares counted once
    };

    explicit CDraughtsRules(const Dimension& dimension);

    // Replaces the result with the legal moves of `side` (0, or any other value for side 1).
    void GenerateMoves(const Snapshot& position, int side);
    // What GenerateMoves would list, counted without building the list (leaves of a perft). The
    // result and the work board are left as they are.
    MoveCount CountMoves(const Snapshot& position, int side);
    // After GenerateMoves: what CountMoves would give for the other side once the mover has gone
    // from `from` to `to` (squares of the board) taking the pieces of `captured` (bit n for square
    // n), as one of the listed moves does. No board is touched; the bulk count of a perft asks this
    // for every move of the last but one ply.
    MoveCount CountRepliesTo(int from, int to, std::uint64_t captured);

    void GetMovablePieces(std::vector<int>& out) const;
    void GetTargets(int from, std::vector<int>& out) const;
    void GetRoutes(int from, int to, std::vector<std::vector<int>>& out) const;
    // The (index+1)-th route of GetRoutes(from, to); both outputs stay empty without such a route.
    void GetRoute(int from, int to, int index, std::vector<int>& route, std::vector<int>& captured) const;

    std::size_t EntryCount() const { return m_entryCount; }
    bool HasMoves() const { return m_entryCount != 0; }
    std::span<const int> Route(std::size_t k) const {
        const Entry& e = m_entries[k];
        return {m_data.data() + e.begin, e.routeLength};
    }
    std::span<const int> Captures(std::size_t k) const {
        const Entry& e = m_entries[k];
        return {m_data.data() + e.begin + e.routeLength, e.captureLength};
    }
    std::span<const int> Targets(std::size_t k) const {
        const Entry& e = m_entries[k];
        return {m_data.data() + e.begin + e.routeLength + e.captureLength, e.targetLength};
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
    // The bit-set search, one instance per board size; the sinks either build the result or count it.
    template <class Geometry, class Sink> struct CaptureSearch;
    struct ListSink;
    struct CountSink;

    template <class Geometry> void Generate(const Snapshot& position, int side);
    template <class Geometry> MoveCount Count(const detail::SideBits& b, int side);
    template <class Geometry> MoveCount CountCaptures(const detail::SideBits& b, std::uint64_t starts);
    template <class Geometry> MoveCount CountReplies(int from, int to, std::uint64_t captured);

    // Room for `entries` more entries and `values` more squares in the result.
    void Reserve(std::size_t entries, std::size_t values) {
        if (m_entryCount + entries > m_entries.size()) {
            m_entries.resize(2 * (m_entryCount + entries));
        }
        if (m_dataCount + values > m_data.size()) {
            m_data.resize(2 * (m_dataCount + values));
        }
    }
    bool IsMarked(int square) const { return m_marker[square] == kCapturedMark; }

    const Dimension* m_dimension;
    int m_squareCount;
    bool m_tenByTen;
    // Neighbour table derived from the dimension once: [square][direction] → square or 0.
    std::array<std::array<std::uint8_t, 4>, kBoardBytes> m_step{};

    Snapshot m_work;
    Snapshot m_marker;
    // The position of the last GenerateMoves as bit sets, and its side to move.
    detail::SideBits m_sides;
    int m_side = 0;

    // The result: m_entryCount entries, their squares in the first m_dataCount values of m_data.
    // Both arrays only grow, so their capacity is kept between calls.
    std::vector<Entry> m_entries;
    std::vector<int> m_data;
    std::size_t m_entryCount = 0;
    std::size_t m_dataCount = 0;

    // Distinct captures of the counting walk: one group per start square and set of captured pieces,
    // with the union of their final squares.
    struct CaptureGroup {
        std::uint64_t captured;
        std::uint64_t targets;
        int from;
    };
    std::vector<CaptureGroup> m_groups;
};

} // namespace tavlero
