#pragma once
// Endgame tables: every position with at most four pieces, won, drawn or lost for the side to move
// and in how many plies the game ends with best play (the rules' end: the side to move cannot
// move). They are read from the tables file the build writes (endgame_file.h) when there is a sound
// one, else the engine works them out itself (endgame_build.h); either in the background from the
// first time they are asked for.

#include "engine/endgame_index.h"
#include "engine/state.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

namespace tavlero::engine {

// The outcome for the side to move: +p wins in p plies, -p loses in p plies, 0 draws.
struct TableValue {
    int result = 0; // 1, 0 or -1
    int plies = 0;

    bool operator==(const TableValue&) const = default;
};

template <class G> class EndgameTable {
public:
    // Works out every material (a few seconds of one core on the 8x8 board, some 15 on 10x10).
    EndgameTable();
    // The values of every material in the layout's order (TableLayout<G>::total of them).
    explicit EndgameTable(std::vector<std::uint8_t> values);

    // nullopt for a position of more than kTablePieces pieces, one where the side not to move has no
    // pieces, or one with a man on its crowning row.
    std::optional<TableValue> Probe(const State& s) const;

    const std::vector<std::uint8_t>& Values() const { return m_values; }

private:
    std::vector<std::uint8_t> m_values;
};

// Loads the tables file of board G (endgame_file.h) or, without a sound one, works the tables out;
// nullptr when `stop` was set first.
template <class G> std::unique_ptr<EndgameTable<G>> LoadOrBuildEndgameTable(const std::atomic<bool>* stop = nullptr);

// The tables of board G for every engine of the program, made once in the background from the first
// time they are asked for; nullptr until they are there, unless the caller would `wait` for them.
template <class G> const EndgameTable<G>* SharedEndgameTable(bool wait = false) {
    struct Holder {
        std::once_flag once;
        std::atomic<bool> stop{false};
        std::unique_ptr<EndgameTable<G>> table;
        std::atomic<bool> ready{false};
        std::future<void> done; // waited for at exit, should the program end first
        // A program that ends while the tables are being worked out does not wait for all of them.
        ~Holder() { stop.store(true); }
    };
    static Holder holder;
    std::call_once(holder.once, [] {
        holder.done = std::async(std::launch::async, [] {
            holder.table = LoadOrBuildEndgameTable<G>(&holder.stop);
            holder.ready.store(true, std::memory_order_release);
        });
    });
    if (wait) {
        holder.done.wait();
    }
    return holder.ready.load(std::memory_order_acquire) ? holder.table.get() : nullptr;
}

// A random position the tables answer: two to four pieces, men and kings, each side at least one,
// either side to move, no man on its crowning row. For the tables' checks and benchmarks.
template <class G> State RandomTablePosition(std::mt19937_64& random) {
    State s;
    s.side = static_cast<int>(random() % 2);
    const int pieces = 2 + static_cast<int>(random() % 3);
    for (int piece = 0; piece < pieces; ++piece) {
        const std::size_t side = piece < 2 ? static_cast<std::size_t>(piece) : random() % 2;
        const bool man = random() % 2 == 0;
        Bits bit = 0;
        do {
            bit = G::BitOfSquare(static_cast<int>(random() % G::kSquares) + 1);
        } while (((s.men[0] | s.men[1] | s.kings[0] | s.kings[1]) & bit) != 0 ||
                 (man && (bit & G::kTables.promotion[side]) != 0));
        (man ? s.men : s.kings)[side] |= bit;
    }
    s.hash = s.ComputeHash();
    return s;
}

} // namespace tavlero::engine
