#pragma once
// Legal moves of one side: compulsory and maximal capture, men capturing backwards, flying kings,
// captured pieces staying on the board until the move ends.
//
// The result is a list of entries, each a start square with its route so far, its captured squares
// and its possible final squares. The order of the entries fixes the route index that travels with
// every move, so it follows one rule: ascending start square, then a depth-first walk trying the
// directions 0..3 at every step and a king's landing squares from the nearest outwards.
//
// The result lives in one flat array that keeps its capacity between calls, so a call allocates
// nothing once it has grown.
//
// Inside, GenerateMoves reads the position once into bit sets laid out so that every diagonal step
// is one constant shift (rules/bit_board.h), and walks the captures on those sets: the piece in hand
// is lifted, each captured piece stays on the board but can no longer be taken, and both are put back
// on the way up. The same rules square by square on the 51-byte board are ReferenceRules, which the
// tests hold this generator against.

#include "rules/board.h"
#include "rules/geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

class CDraughtsRules {
    struct Entry {
        std::uint32_t begin; // route, then captured squares, then targets, one after another
        std::uint16_t routeLength;
        std::uint16_t captureLength;
        std::uint16_t targetLength;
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

    const Dimension& GetDimension() const { return *m_dimension; }

private:
    template <class Geometry> struct ListSink;
    template <class Geometry> void Generate(const Snapshot& position, int side);

    // Room for `entries` more entries and `values` more squares in the result.
    void Reserve(std::size_t entries, std::size_t values) {
        if (m_entryCount + entries > m_entries.size()) {
            m_entries.resize(2 * (m_entryCount + entries));
        }
        if (m_dataCount + values > m_data.size()) {
            m_data.resize(2 * (m_dataCount + values));
        }
    }

    const Dimension* m_dimension;
    bool m_tenByTen;

    // The result: m_entryCount entries, their squares in the first m_dataCount values of m_data.
    // Both arrays only grow, so their capacity is kept between calls.
    std::vector<Entry> m_entries;
    std::vector<int> m_data;
    std::size_t m_entryCount = 0;
    std::size_t m_dataCount = 0;
};

} // namespace tavlero
