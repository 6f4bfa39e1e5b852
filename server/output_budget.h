#pragma once
// The bytes all connections of a server have waiting to be written, against one limit for the whole
// process: each connection's own limit alone lets a crowd that does not read hold thousands of times
// that. Shared by the threads of a pool, so a plain atomic sum.

#include <atomic>
#include <cstddef>

namespace tavlero::server {

class OutputBudget {
public:
    // Fits a small machine: a crowd of readers that have fallen behind holds no more than this (the
    // server's options default to it too).
    static constexpr std::size_t kDefaultBytes = 256 * 1024 * 1024;

    explicit OutputBudget(std::size_t limitBytes = kDefaultBytes) : m_limit(limitBytes) {}
    OutputBudget(const OutputBudget&) = delete;
    OutputBudget& operator=(const OutputBudget&) = delete;

    // A connection's waiting bytes went from `before` to `after`.
    void Change(std::size_t before, std::size_t after) {
        if (after >= before) {
            m_total.fetch_add(after - before, std::memory_order_relaxed);
        } else {
            m_total.fetch_sub(before - after, std::memory_order_relaxed);
        }
    }
    std::size_t Total() const { return m_total.load(std::memory_order_relaxed); }
    std::size_t Limit() const { return m_limit; }
    bool Over() const { return Total() > m_limit; }

private:
    std::size_t m_limit;
    std::atomic<std::size_t> m_total{0};
};

} // namespace tavlero::server
