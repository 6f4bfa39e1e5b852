/*
 * Chooses a move by searching deeper and deeper, and translates between the public moves and the
 * searcher's bit sets. Engine passes its calls to a Core made for its board, which holds the
 * weights, the hash table, the rules and the searcher. Think lists the root moves once and from
 * then on names them by their index in that list; Record turns an iteration into the result. The
 * game's history is kept by Engine and handed to the core at each Think, so it must be set before.
 */
#include "engine/engine.h"

#include "engine/searcher.h"
#include "rules/draughts_rules.h"

#include <algorithm>
#include <numeric>

namespace tavlero::engine {

namespace {

// The public form of every root move: the generator's entries give the routes in the order the move
// message counts them; the first route of a move (start, final square, captured pieces) stands for it.
template <class G>
std::vector<Move> PublicMoves(const Snapshot& position, const State& root,
                              const std::vector<SearchMove>& moves, CDraughtsRules& rules) {
    // Runs parallel to `moves`: out[i] is the public form of moves[i], which lets the callers use
    // one index for both.
    std::vector<Move> out(moves.size());
    std::vector<bool> found(moves.size(), false);
    rules.GenerateMoves(position, root.side);
    const auto side = static_cast<std::size_t>(root.side);
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const auto route = rules.Route(k);
        const auto captured = rules.Captures(k);
        Bits taken = 0;
        for (const int c : captured) {
            taken |= G::BitOfSquare(c);
        }
        // A route begins with the start square and leaves out the final one, which comes from the
        // targets.
        const Bits fromBit = G::BitOfSquare(route[0]);
        const bool king = (root.kings[side] & fromBit) != 0;
        for (const int to : rules.Targets(k)) {
            const Bits toBit = G::BitOfSquare(to);
            const Bits crowned = king ? 0 : toBit & G::kTables.promotion[side];
            // The first mask holds the squares where men change, the second those where kings do.
            // A man that is crowned leaves the first and appears in the second. A king that ends
            // where it began gives an empty mask, since the two bits cancel.
            const SearchMove m = king      ? SearchMove{0, fromBit ^ toBit, taken}
                                 : crowned ? SearchMove{fromBit, toBit, taken}
                                           : SearchMove{fromBit ^ toBit, 0, taken};
            const auto at = std::find(moves.begin(), moves.end(), m);
            // Passed over when the caller asked for fewer moves than the rules generate, as
            // PublicMove does with its single one.
            if (at == moves.end()) {
                continue;
            }
            const auto i = static_cast<std::size_t>(at - moves.begin());
            // Another route to the same squares with the same captures; the first one found stays.
            if (found[i]) {
                continue;
            }
            found[i] = true;
            std::int16_t index = 0;
            // Counts the earlier entries with the same start and final square, whatever they
            // capture. If two entries before this one also lead from 32 to 14, the index is 2.
            for (std::size_t j = 0; j < k; ++j) {
                const auto targets = rules.Targets(j);
                if (rules.Route(j)[0] == route[0] &&
                    std::find(targets.begin(), targets.end(), to) != targets.end()) {
                    ++index;
                }
            }
            Move& move = out[i];
            move.from = route[0];
            move.to = to;
            move.route.assign(route.begin(), route.end());
            move.route.push_back(to);
            move.captured.assign(captured.begin(), captured.end());
            move.routeIndex = index;
        }
    }
    return out;
}

// A move of a line below the root, in public form (its first route).
template <class G> Move PublicMove(const State& s, const SearchMove& m, CDraughtsRules& rules) {
    // The board is written with side 0's pieces first whoever is to move; the side reaches the
    // generator through s.side. Each call generates all moves of the position, so this is for the
    // few moves of a line, not for use within the search.
    const Snapshot board =
        bits::WritePosition<G>(bits::Position{s.men[0], s.kings[0], s.men[1], s.kings[1]}, 0);
    return PublicMoves<G>(board, s, std::vector<SearchMove>{m}, rules).front();
}

// Kept back from a time limit for what follows the search (a fiftieth, 1 to 10 ms).
std::int64_t StopMarginMs(std::int64_t timeMs) {
    // 20 ms keep back 1, 200 ms keep back 4, and from 500 ms on it is 10.
    return std::clamp<std::int64_t>(timeMs / 50, 1, 10);
}

// Hides the board type, so that Engine can hold either board's core through one pointer.
class Core {
public:
    virtual ~Core() = default;
    virtual SearchResult Think(const Snapshot& position, int side, const Limits& limits,
                               const std::function<void(const Info&)>& onInfo, const std::atomic<bool>* stop,
                               const std::vector<std::pair<Snapshot, int>>& history) = 0;
    virtual int Evaluate(const Snapshot& position, int side) const = 0;
    virtual void Clear() = 0;
    virtual void SetWeights(std::span<const int> weights) = 0;
};

template <class G> class CoreOn final : public Core {
public:
    CoreOn(const Dimension& dim, std::size_t megabytes)
        : m_tt(megabytes), m_rules(dim), m_searcher(std::make_unique<Searcher<G>>(m_tt, m_weights)) {}

    int Evaluate(const Snapshot& position, int side) const override {
        return m_searcher->Evaluate(StateOf<G>(position, side));
    }
    void SetWeights(std::span<const int> weights) override {
        // A shorter span changes only the leading weights, and surplus ones are ignored.
        for (std::size_t t = 0; t < weights.size() && t < m_weights.size(); ++t) {
            m_weights[t] = weights[t];
        }
    }
    void Clear() override {
        m_tt.Clear();
        m_searcher->ClearHeuristics();
    }

    SearchResult Think(const Snapshot& position, int side, const Limits& limits,
                       const std::function<void(const Info&)>& onInfo, const std::atomic<bool>* stop,
                       const std::vector<std::pair<Snapshot, int>>& history) override {
        // A timeMs of 0 stands for no time limit. That is why a limit of 1 ms, which its margin
        // would bring to 0, is raised to 1 again; a limit of 1000 ms becomes 990.
        SearchClock clock;
        clock.start = std::chrono::steady_clock::now();
        // The search stops a little before the limit: the answer still has to be put together and sent.
        clock.timeMs = limits.timeMs > 0 ? std::max<std::int64_t>(1, limits.timeMs - StopMarginMs(limits.timeMs))
                                         : 0;
        clock.nodes = limits.nodes;
        clock.stop = stop;
        const State root = StateOf<G>(position, side);
        SetHistory(root, history);
        SearchResult result;
        const std::vector<SearchMove> moves = m_searcher->RootMoves(root);
        // Without a move the side has lost. The result goes back with no best move and no root
        // moves.
        if (moves.empty()) {
            result.score = -kWinScore;
            return result;
        }
        const std::vector<Move> publicMoves = PublicMoves<G>(position, root, moves, m_rules);
        // Every root move is listed with 0 at first, so the result names them all even if no
        // iteration is completed.
        m_lastScores.clear();
        for (const Move& m : publicMoves) {
            m_lastScores.push_back(RootScore{m, 0});
        }
        m_tt.NextAge();
        m_searcher->Begin(clock);
        // Holds indices into `moves` in the order they are to be searched. Only this list is
        // rearranged; `moves`, publicMoves and the scores keep their places.
        std::vector<int> order(moves.size());
        std::iota(order.begin(), order.end(), 0);
        // The hash move of an earlier search first.
        if (const TtEntry* e = m_tt.Probe(root.hash); e != nullptr && e->move < moves.size()) {
            // The rotation brings one move to the front and keeps the rest in order: with move 2,
            // 0 1 2 3 becomes 2 0 1 3.
            std::rotate(order.begin(), order.begin() + e->move, order.begin() + e->move + 1);
        }
        const int maxDepth = std::min(limits.depth > 0 ? limits.depth : kMaxPly - 8, kMaxPly - 8);
        result.hasMove = true;
        // An answer to fall back on, should the time run out within the first iteration.
        result.best = publicMoves[static_cast<std::size_t>(order[0])];
        typename Searcher<G>::Iteration it;
        typename Searcher<G>::Iteration failedHigh; // of this depth, before the wider search
        int previous = 0;
        std::int64_t iterationStartMs = 0;
        for (int depth = 1; depth <= maxDepth; ++depth) {
            // A result kept from a shallower depth must not be taken for one of this depth.
            failedHigh.best = -1;
            int window = 30;
            int alpha = -kInfinity;
            int beta = kInfinity;
            if (depth >= 4 && !limits.scoreAllRootMoves && std::abs(previous) < kWinThreshold) {
                // With a last score of 20 the search looks between -10 and 50. The narrow window
                // is left out for the first three depths, when every root move is to be scored,
                // and near a win or loss.
                alpha = previous - window;
                beta = previous + window;
            }
            bool finished = false;
            while (true) {
                finished =
                    m_searcher->SearchRoot(root, depth, alpha, beta, limits.scoreAllRootMoves, order, it);
                if (!finished) {
                    break;
                }
                // The true score lies below the window. Alpha moves to three times the distance
                // while beta stays at least where it was: -10 to 50 around 20 becomes -70 to 50.
                // Once alpha is at -kInfinity the score is accepted, so the loop ends.
                if (it.score <= alpha && alpha > -kInfinity) {
                    window *= 3;
                    alpha = std::max(-kInfinity, previous - window);
                    beta = std::min(kInfinity, std::max(beta, previous + window / 3));
                    continue;
                }
                if (it.score >= beta && beta < kInfinity) {
                    // Kept because the wider search may be cut short, and this move has already
                    // proved better than the window allowed.
                    failedHigh = it;
                    window *= 3;
                    beta = std::min(kInfinity, previous + window);
                    // The move that failed high is tried first again.
                    std::rotate(order.begin(), std::find(order.begin(), order.end(), it.best),
                                std::find(order.begin(), order.end(), it.best) + 1);
                    continue;
                }
                break;
            }
            if (!finished) {
                // What the unfinished iteration already knows: a move that beat the one searched
                // first, or one that rose above the window before the wider search could end.
                if (it.best >= 0 && (it.best != order[0] || result.depth == 0)) {
                    // If the best move is still the one searched first, the result has it already
                    // from the last iteration, unless none was finished. The depth stays that of
                    // the last finished iteration, and the scores are not taken over as they are
                    // incomplete.
                    Record(result, it, publicMoves, root, result.depth, false);
                } else if (failedHigh.best >= 0) {
                    // A move that failed high was put first in the order, so a wider search that
                    // found nothing better than it ends up here and not in the branch above.
                    Record(result, failedHigh, publicMoves, root, result.depth, false);
                }
                break;
            }
            Record(result, it, publicMoves, root, depth);
            previous = it.score;
            // The next iteration in the order of these scores, the best first.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return it.scores[static_cast<std::size_t>(a)] > it.scores[static_cast<std::size_t>(b)];
            });
            // The sort leaves equal scores in their old order, so the best move may stand behind
            // another with the same score; it is put first explicitly.
            std::rotate(order.begin(), std::find(order.begin(), order.end(), it.best),
                        std::find(order.begin(), order.end(), it.best) + 1);
            result.nodes = m_searcher->Nodes();
            result.timeMs = clock.ElapsedMs();
            if (onInfo) {
                onInfo(Info{depth, result.score, result.nodes, result.timeMs, result.pv});
            }
            // The time is used to its end, the last iteration cut short; but one whose first move
            // could not be searched through before the end (that takes at least half as long as the
            // whole of this iteration) is not begun.
            const std::int64_t iterationMs = result.timeMs - iterationStartMs;
            iterationStartMs = result.timeMs;
            // Say an iteration took 300 ms and ended at 400, with the clock set to 500: 400 + 150
            // is past the end, so no other is begun.
            if (clock.timeMs > 0 && result.timeMs + iterationMs / 2 >= clock.timeMs) {
                break;
            }
            // A single move, or a won or lost line found in full.
            if (moves.size() == 1 && limits.depth == 0 && !limits.scoreAllRootMoves) {
                // There is nothing to choose, so one iteration is enough, unless a depth or the
                // scores were asked for.
                break;
            }
            // The distance from kWinScore must be less than the depth: a score of kWinScore - 5
            // ends the search at depth 6, but not at depth 5.
            if (std::abs(it.score) >= kWinThreshold && kWinScore - std::abs(it.score) < depth) {
                break;
            }
        }
        // Read again after the loop, so that an iteration cut short is counted too.
        result.nodes = m_searcher->Nodes();
        result.timeMs = clock.ElapsedMs();
        result.rootMoves = m_lastScores;
        return result;
    }

private:
    // `complete`: the iteration scored every root move, and its scores replace the last ones.
    void Record(SearchResult& result, const typename Searcher<G>::Iteration& it,
                const std::vector<Move>& publicMoves, const State& root, int depth, bool complete = true) {
        result.best = publicMoves[static_cast<std::size_t>(it.best)];
        result.score = it.score;
        result.depth = depth;
        result.pv.clear();
        // The line is replayed on a copy of the root, because the public form of each move depends
        // on the board it is played on. The moves are not taken back, so the Undo is dropped.
        State s = root;
        for (const SearchMove& m : it.pv) {
            result.pv.push_back(PublicMove<G>(s, m, m_rules));
            Undo u;
            s.Make(m, u);
        }
        if (!complete) {
            return;
        }
        m_lastScores.clear();
        for (std::size_t i = 0; i < publicMoves.size(); ++i) {
            m_lastScores.push_back(RootScore{publicMoves[i], it.scores[i]});
        }
    }

    // The game before the root, for repetitions: only positions after the last man's move or capture
    // can come back.
    void SetHistory(const State& root, const std::vector<std::pair<Snapshot, int>>& history) {
        std::vector<std::uint64_t> hashes;
        int reversible = 0;
        State later = root;
        for (auto at = history.rbegin(); at != history.rend(); ++at) {
            const State s = StateOf<G>(at->first, at->second);
            // Each position is compared with the one after it, going back from the root. Other
            // squares for the men mean a man's move, and another number of pieces a capture, even
            // of a king by a king. If a man moved between the third and the fourth position from
            // the end, three are counted.
            if (s.men != later.men || s.Pieces(0) != later.Pieces(0) || s.Pieces(1) != later.Pieces(1)) {
                break;
            }
            ++reversible;
            later = s;
        }
        // The hashes of the whole history are passed on, oldest first; `reversible` tells how many
        // at the end can come back.
        for (const auto& [board, side] : history) {
            hashes.push_back(StateOf<G>(board, side).hash);
        }
        m_searcher->SetHistory(std::move(hashes), reversible);
    }

    // The order of these members matters: the constructor hands m_tt and m_weights to the
    // searcher, so both must exist before it and be destroyed after it.
    Weights m_weights = DefaultWeights<G>();
    TranspositionTable m_tt;
    CDraughtsRules m_rules;
    std::unique_ptr<Searcher<G>> m_searcher;
    // From the last completed iteration, in the order of the root moves. An unfinished one may
    // change the best move and its score without changing these.
    std::vector<RootScore> m_lastScores;
};

} // namespace

struct Engine::Impl {
    std::unique_ptr<Core> core;
    std::vector<std::pair<Snapshot, int>> history;
};

Engine::Engine(const Dimension& dimension, std::size_t hashMegabytes)
    : m_dimension(dimension), m_impl(std::make_unique<Impl>()) {
    // Any other number of lines gets the 8x8 core; the dimension is not checked further.
    if (dimension.GetLineCount() == bits::Board10::kLines) {
        m_impl->core = std::make_unique<CoreOn<bits::Board10>>(dimension, hashMegabytes);
    } else {
        m_impl->core = std::make_unique<CoreOn<bits::Board8>>(dimension, hashMegabytes);
    }
}

// Defined here because destroying m_impl needs the full definition of Impl.
Engine::~Engine() = default;

SearchResult Engine::Think(const Snapshot& position, int side, const Limits& limits,
                           const std::function<void(const Info&)>& onInfo, const std::atomic<bool>* stop) {
    // The side becomes exactly 0 or 1, as it is used as an array index further down.
    return m_impl->core->Think(position, side != 0 ? 1 : 0, limits, onInfo, stop, m_impl->history);
}

// Replaces the earlier history. The positions go from the oldest to the latest before the root,
// each with its side to move; if one span is longer, its surplus is ignored.
void Engine::SetHistory(std::span<const Snapshot> positions, std::span<const int> sides) {
    m_impl->history.clear();
    for (std::size_t i = 0; i < positions.size() && i < sides.size(); ++i) {
        m_impl->history.emplace_back(positions[i], sides[i] != 0 ? 1 : 0);
    }
}

// The weights stay as they were set; only what was learnt from the last game goes.
void Engine::NewGame() {
    m_impl->history.clear();
    m_impl->core->Clear();
}

const Dimension& Engine::GetDimension() const {
    return m_dimension;
}

void Engine::SetWeights(std::span<const int> weights) {
    m_impl->core->SetWeights(weights);
}

int Engine::Evaluate(const Snapshot& position, int side) const {
    return m_impl->core->Evaluate(position, side != 0 ? 1 : 0);
}

} // namespace tavlero::engine
