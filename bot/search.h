#pragma once
// The bot's choice of move: alpha-beta over the legal moves a few plies deep, scoring material and how
// far the men have advanced. Moves that score alike are chosen between at random, from a seed, so two
// runs with the same seed play the same game.

#include "rules/board.h"
#include "rules/draughts_rules.h"
#include "rules/geometry.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace tavlero::bot {

struct ChosenMove {
    int from = 0;
    int to = 0;
    std::int16_t routeIndex = 0; // as the move record carries it
    bool capture = false;
    int score = 0; // for the side that moves, in hundredths of a man
};

class Searcher {
public:
    Searcher(const Dimension& dimension, std::uint64_t seed);

    // The move for `side` in `position`, searching `depth` plies (at least 1); nullopt when the side
    // has no legal move.
    std::optional<ChosenMove> Choose(const Snapshot& position, int side, int depth);

    // The static score of a position for `side`.
    int Evaluate(const Snapshot& position, int side) const;
    // Positions visited by the last Choose.
    std::uint64_t Nodes() const { return m_nodes; }

private:
    int Search(const Snapshot& position, int side, int depth, int ply, int alpha, int beta);
    CDraughtsRules& RulesAt(int ply);

    const Dimension& m_dimension;
    // One generator per ply, so a level's moves stay put while deeper ones run; a deque, because a new
    // level must not move the ones in use.
    std::deque<CDraughtsRules> m_rules;
    std::vector<int> m_advance[2]; // per square: rows a man of each side has come forward
    std::mt19937_64 m_random;
    std::uint64_t m_nodes = 0;
};

} // namespace tavlero::bot
