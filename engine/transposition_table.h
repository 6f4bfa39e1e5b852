#pragma once
// What the search learnt of positions it has seen: for each a score with its kind of bound, the depth
// it was searched to and the place of the best move in the position's move list (the list's order is
// fixed by the position, so the place finds the move again). Buckets of two: one keeps the deepest
// entry, the other the newest.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavlero::engine {

enum class Bound : std::uint8_t { kNone = 0, kUpper = 1, kLower = 2, kExact = 3 };

struct TtEntry {
    std::uint32_t check = 0; // the hash's high half: tells positions of one bucket apart
    std::int16_t score = 0;
    std::int8_t depth = 0;
    Bound bound = Bound::kNone;
    std::uint8_t move = 0xFF; // 0xFF: no best move known
    std::uint8_t age = 0;
};

class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t megabytes);
    ~TranspositionTable();
    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;

    // The entry of `hash`, or nullptr.
    const TtEntry* Probe(std::uint64_t hash) const;
    // Asks the processor to fetch the bucket of `hash` while the caller does other work.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_buckets[hash & m_mask]); }
    void Store(std::uint64_t hash, int score, int depth, Bound bound, int move);
    // A new search: older entries give way first.
    void NextAge() { ++m_age; }
    void Clear();

private:
    // Two buckets share a cache line and none straddles two.
    struct alignas(32) Bucket {
        TtEntry deep;
        TtEntry recent;
    };
    Bucket& BucketOf(std::uint64_t hash) { return m_buckets[hash & m_mask]; }
    const Bucket& BucketOf(std::uint64_t hash) const { return m_buckets[hash & m_mask]; }

    Bucket* m_buckets = nullptr;
    std::size_t m_bytes = 0;
    std::uint64_t m_mask = 0;
    std::uint8_t m_age = 0;
};

} // namespace tavlero::engine
