#pragma once
// Endgame tables: every position with at most three pieces, won, drawn or lost for the side to move
// and in how many plies the game ends with best play (the rules' end: the side to move cannot
// move). Worked out by the engine itself the first time they are asked for, from the move
// generator alone, material by material: first those with fewer pieces and fewer men, which every
// capture and crowning leads to, then each material by sweeps until no position changes (a win
// when some move leads to a loss, a loss when every move leads to a win); what stays open is drawn.

#include "engine/state.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tavlero::engine {

inline constexpr int kTablePieces = 3;

// The outcome for the side to move: +p wins in p plies, -p loses in p plies, 0 draws.
struct TableValue {
    int result = 0; // 1, 0 or -1
    int plies = 0;
};

template <class G> class EndgameTable {
public:
    // Works out every material (a fraction of a second on the 8x8 board, a few seconds on 10x10).
    EndgameTable();

    // nullopt for a position of more than kTablePieces pieces.
    std::optional<TableValue> Probe(const State& s) const;

private:
    using Material = std::uint32_t; // men and kings of each side, a byte each
    static constexpr std::int16_t kUnknown = INT16_MIN;
    static constexpr std::int16_t kWinBase = 1000; // win in p plies: kWinBase - p; loss: -(kWinBase - p)

    static Material MaterialOf(const State& s);
    static std::size_t IndexOf(const State& s);
    std::int16_t Lookup(const State& s) const;
    void Solve(Material m);

    std::map<Material, std::vector<std::int16_t>> m_tables;
};

// The tables of board G for every engine of the program, worked out once in the background from the
// first time they are asked for; nullptr until they are there, unless the caller would `wait` for them.
template <class G> const EndgameTable<G>* SharedEndgameTable(bool wait = false) {
    struct Holder {
        std::once_flag once;
        std::future<void> done; // waited for at exit, should the program end first
        std::unique_ptr<EndgameTable<G>> table;
        std::atomic<bool> ready{false};
    };
    static Holder holder;
    std::call_once(holder.once, [] {
        holder.done = std::async(std::launch::async, [] {
            holder.table = std::make_unique<EndgameTable<G>>();
            holder.ready.store(true, std::memory_order_release);
        });
    });
    if (wait) {
        holder.done.wait();
    }
    return holder.ready.load(std::memory_order_acquire) ? holder.table.get() : nullptr;
}

} // namespace tavlero::engine
