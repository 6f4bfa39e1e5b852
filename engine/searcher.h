#pragma once
// The search itself, on one board G: iterative deepening with aspiration windows over a
// principal-variation alpha-beta. Captures are compulsory, so a leaf is searched on while the side to
// move must capture (the quiescence search) and a position without a choice costs no depth. Quiet
// moves are ordered by the hash move, two killers per ply and a history of cut-offs; the late ones
// are searched shallower first, and a quiet position far above beta near the leaves is cut. Positions
// of up to four pieces are answered by the endgame tables.

#include "engine/endgame_table.h"
#include "engine/engine.h"
#include "engine/evaluation.h"
#include "engine/move_list.h"
#include "engine/state.h"
#include "engine/transposition_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tavlero::engine {

inline constexpr int kMaxPly = 128;
inline constexpr int kInfinity = kWinScore + 1;

// The budget of one search and what it has spent.
struct SearchClock {
    std::chrono::steady_clock::time_point start;
    std::int64_t timeMs = 0;
    std::int64_t nodes = 0;
    const std::atomic<bool>* stop = nullptr;

    std::int64_t ElapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

template <class G> class Searcher {
public:
    Searcher(TranspositionTable& tt, const Weights& weights) : m_tt(tt), m_weights(weights) {}

    // The game's positions before the root (hashes, oldest first) and how many of the last of them were
    // reached by king moves only (a repetition cannot reach back past a man's move or a capture).
    void SetHistory(std::vector<std::uint64_t> hashes, int reversible) {
        m_gameHashes = std::move(hashes);
        m_gameReversible = reversible;
    }
    // Without the reductions, the cut near the leaves and hash entries of other depths the search is
    // exact: the score of plain minimax to the same depth (what the tests hold it to).
    void SetPruning(bool on) { m_pruning = on; }
    void ClearHeuristics() {
        for (auto& h : m_history) {
            h.fill(0);
        }
        for (auto& k : m_killers) {
            k = {};
        }
    }

    // The root's legal moves, in the move generator's list order.
    const std::vector<SearchMove>& RootMoves(const State& root) {
        m_state = root;
        Generate(0);
        m_rootMoves = m_plies[0].moves;
        return m_rootMoves;
    }

    // Scores of the root moves (RootMoves order) to `depth`; the best is searched first with the
    // full window [alpha, beta], the others against it (or each with the full window when `exact`).
    // Returns false when the budget ran out during the iteration (the scores are then partial).
    struct Iteration {
        int best = -1; // index into the root moves
        int score = -kInfinity;
        std::vector<int> scores;
        std::vector<SearchMove> pv;
    };
    bool SearchRoot(const State& root, int depth, int alpha, int beta, bool exact,
                    const std::vector<int>& order, Iteration& out) {
        m_state = root;
        out.scores.assign(m_rootMoves.size(), -kInfinity);
        out.best = -1;
        out.score = -kInfinity;
        const int rootAlpha = alpha;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto i = static_cast<std::size_t>(order[k]);
            const SearchMove& m = m_rootMoves[i];
            const int newDepth = depth - 1 + (m_rootMoves.size() == 1 ? 1 : 0);
            Undo u;
            PushPath(m);
            m_state.Make(m, u);
            int score = 0;
            if (k == 0 || exact) {
                score = -Node(newDepth, exact ? -kInfinity : -beta, exact ? kInfinity : -alpha, 1, true);
            } else {
                score = -Node(newDepth, -alpha - 1, -alpha, 1, false);
                if (!m_aborted && score > alpha && score < beta) {
                    const int bound = score;
                    score = -Node(newDepth, -beta, -alpha, 1, true);
                    if (m_aborted) {
                        // Better than the best so far, though by how much is not known.
                        out.best = static_cast<int>(i);
                        out.score = bound;
                        out.pv.assign(1, m);
                    }
                }
            }
            m_state.Unmake(m, u);
            PopPath();
            if (m_aborted) {
                return false;
            }
            out.scores[i] = score;
            if (score > out.score) {
                out.score = score;
                out.best = static_cast<int>(i);
                out.pv.assign(1, m);
                for (int p = 1; p < m_pvLength[1]; ++p) {
                    out.pv.push_back(m_pv[1][static_cast<std::size_t>(p)]);
                }
            }
            if (!exact) {
                if (score >= beta) {
                    break; // fails high: the caller widens the window
                }
                alpha = std::max(alpha, score);
            }
        }
        if (out.best >= 0) {
            const Bound bound = out.score <= rootAlpha ? Bound::kUpper
                                : out.score >= beta    ? Bound::kLower
                                                       : Bound::kExact;
            m_tt.Store(root.hash, out.score, depth, bound, out.best);
        }
        return true;
    }

    void Begin(const SearchClock& clock) {
        m_clock = clock;
        m_nodes = 0;
        m_aborted = false;
    }
    std::int64_t Nodes() const { return m_nodes; }
    int Evaluate(const State& s) const { return engine::Evaluate<G>(s, m_weights); }

private:
    struct Ply {
        bits::SuccessorList list;
        std::vector<SearchMove> moves;
        std::vector<int> order;           // move ordering scores, in the order the moves are tried
        std::vector<std::uint16_t> index; // the place of each of those in the generator's list
        bool capture = false;
    };

    // Lists the moves of the position at `ply` in the generator's order.
    std::size_t Generate(int ply) {
        Ply& p = m_plies[static_cast<std::size_t>(ply)];
        p.capture = ListMoves<G>(m_state, p.list, p.moves);
        return p.moves.size();
    }

    void PushPath(const SearchMove& m) {
        m_path[static_cast<std::size_t>(m_pathLength)] = m_state.hash;
        m_pathReversible[static_cast<std::size_t>(m_pathLength)] =
            m.taken == 0 && m.men == 0; // a king's move: the position may come back
        ++m_pathLength;
    }
    void PopPath() { --m_pathLength; }

    // The position came before with the same side to move, with only king moves since.
    bool IsRepetition() const {
        // Walk back over the path of this search, then the game.
        int back = 0;
        for (int i = m_pathLength - 1; i >= 0; --i) {
            if (!m_pathReversible[static_cast<std::size_t>(i)]) {
                return false;
            }
            ++back;
            if (back % 2 == 0 && m_path[static_cast<std::size_t>(i)] == m_state.hash) {
                return true;
            }
        }
        const int total = static_cast<int>(m_gameHashes.size());
        for (int j = 0; j < m_gameReversible && j < total; ++j) {
            ++back;
            if (back % 2 == 0 && m_gameHashes[static_cast<std::size_t>(total - 1 - j)] == m_state.hash) {
                return true;
            }
        }
        return false;
    }

    static int ToTt(int score, int ply) {
        return score > kWinThreshold ? score + ply : score < -kWinThreshold ? score - ply : score;
    }
    static int FromTt(int score, int ply) {
        return score > kWinThreshold ? score - ply : score < -kWinThreshold ? score + ply : score;
    }

    bool OutOfBudget() {
        if (m_clock.nodes > 0 && m_nodes >= m_clock.nodes) {
            return true;
        }
        if ((m_nodes & 1023) != 0) {
            return false;
        }
        if (m_clock.stop != nullptr && m_clock.stop->load(std::memory_order_relaxed)) {
            return true;
        }
        return m_clock.timeMs > 0 && m_clock.ElapsedMs() >= m_clock.timeMs;
    }

    std::size_t HistoryIndex(const SearchMove& m) const {
        const Bits sq = m.Squares();
        const int low = bits::Lowest(sq | (Bits{1} << 63));
        const int high = 63 - __builtin_clzll(sq | 1);
        return static_cast<std::size_t>(low * 64 + high);
    }

    int Node(int depth, int alpha, int beta, int ply, bool pvNode) {
        m_pvLength[static_cast<std::size_t>(ply)] = ply;
        m_tt.Prefetch(m_state.hash); // on its way while the moves are listed
        ++m_nodes;
        if (OutOfBudget()) {
            m_aborted = true;
            return 0;
        }
        if (ply >= kMaxPly - 1) {
            return Evaluate(m_state);
        }
        if (IsRepetition()) {
            return 0;
        }
        // A win can be no nearer than the next move.
        alpha = std::max(alpha, -kWinScore + ply);
        beta = std::min(beta, kWinScore - ply - 1);
        if (alpha >= beta) {
            return alpha;
        }
        if (m_state.Pieces(0) + m_state.Pieces(1) <= kTablePieces) {
            // A search on the clock does not wait for the tables; one on a node or depth budget does,
            // so that it finds the same every time.
            if (const EndgameTable<G>* table = SharedEndgameTable<G>(m_clock.timeMs == 0)) {
                if (const auto value = table->Probe(m_state)) {
                    return value->result == 0 ? 0 : value->result * (kWinScore - ply - value->plies);
                }
            }
        }
        const std::size_t n = Generate(ply);
        if (n == 0) {
            return -kWinScore + ply; // no move: lost
        }
        Ply& p = m_plies[static_cast<std::size_t>(ply)];
        if (!p.capture && depth <= 0) {
            return Evaluate(m_state); // a quiet leaf: nothing to look up in the hash table
        }
        const std::uint64_t hash = m_state.hash;
        int hashMove = -1;
        if (const TtEntry* e = m_tt.Probe(hash)) {
            hashMove = e->move == 0xFF ? -1 : e->move;
            const int score = FromTt(e->score, ply);
            // A deeper entry knows more; only the exact search keeps to its own depth.
            const bool deepEnough =
                m_pruning ? e->depth >= std::max(depth, 0) : e->depth == std::max(depth, 0);
            if (!pvNode && deepEnough &&
                (e->bound == Bound::kExact || (e->bound == Bound::kLower && score >= beta) ||
                 (e->bound == Bound::kUpper && score <= alpha))) {
                return score;
            }
        }
        if (!p.capture) {
            // Far above beta near the leaves: the other side will not let it come to this.
            if (m_pruning && !pvNode && depth <= 3 && beta > -kWinThreshold && beta < kWinThreshold) {
                const int eval = Evaluate(m_state);
                if (eval - 60 * depth >= beta) {
                    return eval;
                }
            }
        }
        if (hashMove >= static_cast<int>(n)) {
            hashMove = -1;
        }
        // No choice, no depth spent; in the quiescence search every capture is forced anyway.
        const int newDepth = depth - 1 + (n == 1 && depth > 0 ? 1 : 0);
        OrderMoves(p, ply, hashMove);
        const int alphaIn = alpha;
        int best = -kInfinity;
        int bestIndex = -1;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = PickNext(p, k);
            const SearchMove& m = p.moves[i];
            const bool quiet = !p.capture;
            const bool killer = quiet && (m == m_killers[static_cast<std::size_t>(ply)][0] ||
                                          m == m_killers[static_cast<std::size_t>(ply)][1]);
            Undo u;
            PushPath(m);
            m_state.Make(m, u);
            int score = 0;
            if (k == 0) {
                score = -Node(newDepth, -beta, -alpha, ply + 1, pvNode);
            } else {
                int reduction = 0;
                if (m_pruning && quiet && depth >= 3 && k >= 3 && !killer &&
                    static_cast<int>(i) != hashMove) {
                    reduction = 1 + (k >= 8 && depth >= 6 ? 1 : 0) + (!pvNode && k >= 14 ? 1 : 0);
                }
                score = -Node(newDepth - reduction, -alpha - 1, -alpha, ply + 1, false);
                if (!m_aborted && score > alpha && reduction > 0) {
                    score = -Node(newDepth, -alpha - 1, -alpha, ply + 1, false);
                }
                if (!m_aborted && score > alpha && score < beta) {
                    score = -Node(newDepth, -beta, -alpha, ply + 1, true);
                }
            }
            m_state.Unmake(m, u);
            PopPath();
            if (m_aborted) {
                return 0;
            }
            if (score > best) {
                best = score;
                bestIndex = static_cast<int>(i);
                if (score > alpha) {
                    alpha = score;
                    UpdatePv(ply, m);
                    if (score >= beta) {
                        if (quiet) {
                            RememberCut(ply, m, depth);
                        }
                        break;
                    }
                }
            }
        }
        const Bound bound = best >= beta ? Bound::kLower : best > alphaIn ? Bound::kExact : Bound::kUpper;
        m_tt.Store(hash, ToTt(best, ply), depth, bound, bestIndex);
        return best;
    }

    void UpdatePv(int ply, const SearchMove& m) {
        const auto at = static_cast<std::size_t>(ply);
        m_pv[at][at] = m;
        const int below = m_pvLength[at + 1];
        for (int q = ply + 1; q < below; ++q) {
            m_pv[at][static_cast<std::size_t>(q)] = m_pv[at + 1][static_cast<std::size_t>(q)];
        }
        m_pvLength[at] = std::max(below, ply + 1);
    }

    void RememberCut(int ply, const SearchMove& m, int depth) {
        auto& k = m_killers[static_cast<std::size_t>(ply)];
        if (!(k[0] == m)) {
            k[1] = k[0];
            k[0] = m;
        }
        int& h = m_history[static_cast<std::size_t>(m_state.side)][HistoryIndex(m)];
        h += depth * depth;
        if (h > (1 << 24)) {
            for (auto& side : m_history) {
                for (int& v : side) {
                    v /= 2;
                }
            }
        }
    }

    void OrderMoves(Ply& p, int ply, int hashMove) {
        const std::size_t n = p.moves.size();
        p.order.resize(n);
        p.index.resize(n);
        const auto& killers = m_killers[static_cast<std::size_t>(ply)];
        const Bits otherKings = m_state.kings[static_cast<std::size_t>(1 - m_state.side)];
        for (std::size_t i = 0; i < n; ++i) {
            const SearchMove& m = p.moves[i];
            int score = 0;
            if (static_cast<int>(i) == hashMove) {
                score = 1 << 30;
            } else if (p.capture) {
                score = bits::CountBits(m.taken & otherKings) * 1000 + (m.kings != 0 && m.men != 0 ? 500 : 0);
            } else if (m == killers[0]) {
                score = (1 << 29);
            } else if (m == killers[1]) {
                score = (1 << 29) - 1;
            } else {
                score = m_history[static_cast<std::size_t>(m_state.side)][HistoryIndex(m)] +
                        (m.kings != 0 && m.men != 0 ? (1 << 28) : 0); // a crowning first
            }
            p.order[i] = score;
            p.index[i] = static_cast<std::uint16_t>(i);
        }
    }

    // Selection sort, one step per move tried: a cut-off early leaves the rest unsorted. Returns the
    // place in the generator's list of the move to try next.
    std::size_t PickNext(Ply& p, std::size_t k) {
        std::size_t best = k;
        for (std::size_t j = k + 1; j < p.moves.size(); ++j) {
            if (p.order[j] > p.order[best]) {
                best = j;
            }
        }
        std::swap(p.order[best], p.order[k]);
        std::swap(p.index[best], p.index[k]);
        return p.index[k];
    }

    TranspositionTable& m_tt;
    const Weights& m_weights;
    State m_state;
    SearchClock m_clock;
    std::int64_t m_nodes = 0;
    bool m_aborted = false;
    bool m_pruning = true;
    std::array<Ply, kMaxPly> m_plies;
    std::vector<SearchMove> m_rootMoves;
    std::array<std::array<SearchMove, kMaxPly>, kMaxPly> m_pv{};
    std::array<int, kMaxPly + 1> m_pvLength{};
    std::array<std::array<SearchMove, 2>, kMaxPly> m_killers{};
    std::array<std::array<int, 64 * 64>, 2> m_history{};
    std::array<std::uint64_t, kMaxPly> m_path{};
    std::array<bool, kMaxPly> m_pathReversible{};
    int m_pathLength = 0;
    std::vector<std::uint64_t> m_gameHashes;
    int m_gameReversible = 0;
};

} // namespace tavlero::engine
