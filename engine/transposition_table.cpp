/*
 * Keeps search results in a power-of-two array of two-slot buckets. The low bits of a hash pick
 * the bucket, and its high half, stored as the check, recognises the position within it. Store
 * decides which slot gives way, and Probe looks in both.
 */
#include "engine/transposition_table.h"

#include <bit>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tavlero::engine {

TranspositionTable::TranspositionTable(std::size_t megabytes) {
    const std::size_t wanted = megabytes * 1024 * 1024 / sizeof(Bucket);
    // Rounds down to a power of two so that count - 1 works as a mask: 3 MB of 32-byte buckets is
    // 98304, cut to 65536. The floor is two buckets.
    const std::size_t count = std::bit_floor(wanted > 1 ? wanted : std::size_t{2});
    // Every probe is a jump to a random place: on pages of 2 MB the address translations stay cached.
    constexpr std::size_t kPage = std::size_t{2} << 20;
    m_bytes = (count * sizeof(Bucket) + kPage - 1) / kPage * kPage;
    void* memory = std::aligned_alloc(kPage, m_bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    madvise(memory, m_bytes, MADV_HUGEPAGE);
#endif
    m_buckets = static_cast<Bucket*>(memory);
    m_mask = count - 1;
    // The memory is raw until Clear constructs the buckets, and Clear takes their number from
    // m_mask, so both members are set first.
    Clear();
}

TranspositionTable::~TranspositionTable() {
    std::free(m_buckets);
}

const TtEntry* TranspositionTable::Probe(std::uint64_t hash) const {
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    const Bucket& b = BucketOf(hash);
    // An empty slot has check 0, so without the bound test it would match a hash whose high half
    // is 0.
    if (b.deep.bound != Bound::kNone && b.deep.check == check) {
        return &b.deep;
    }
    if (b.recent.bound != Bound::kNone && b.recent.check == check) {
        return &b.recent;
    }
    return nullptr;
}

void TranspositionTable::Store(std::uint64_t hash, int score, int depth, Bound bound, int move) {
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    Bucket& b = BucketOf(hash);
    TtEntry e;
    e.check = check;
    e.score = static_cast<std::int16_t>(score);
    e.depth = static_cast<std::int8_t>(depth < 0 ? 0 : depth > 127 ? 127 : depth);
    e.bound = bound;
    e.move = static_cast<std::uint8_t>(move >= 0 && move < 0xFF ? move : 0xFF);
    e.age = m_age;
    // A known best move survives a store without one.
    if (e.move == 0xFF) {
        if (b.deep.check == check && b.deep.bound != Bound::kNone) {
            e.move = b.deep.move;
        } else if (b.recent.check == check && b.recent.bound != Bound::kNone) {
            e.move = b.recent.move;
        }
    }
    // With a deep entry of depth 9 from this search, another position at depth 6 goes to recent,
    // while one at depth 9 takes the deep slot. The same position replaces its deep entry at
    // whatever depth.
    if (b.deep.bound == Bound::kNone || b.deep.check == check || b.deep.age != m_age ||
        e.depth >= b.deep.depth) {
        if (b.deep.check != check && b.deep.bound != Bound::kNone) {
            b.recent = b.deep; // the deep one steps down rather than out
        }
        b.deep = e;
        return;
    }
    b.recent = e;
}

void TranspositionTable::Clear() {
    for (std::size_t i = 0; i <= m_mask; ++i) {
        new (&m_buckets[i]) Bucket{};
    }
    m_age = 0;
}

} // namespace tavlero::engine
