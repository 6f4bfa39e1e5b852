#include "records/record_moves.h"

#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/geometry.h"
#include "rules/move_applier.h"

namespace tavlero {

bool RecordMovesAreLegal(const GameRecord& record) {
    const Dimension& dimension = GetDimension(record.subtype);
    CDraughtsDiagram diagram(dimension);
    CDraughtsRules rules(dimension);
    MoveApplier applier(diagram, rules);
    applier.StartGame();
    int sideToMove = 0;
    for (const MoveRecord& move : record.moves) {
        // The applier finds the route among the moves generated for the side to move; a move of the
        // other side has none there, whatever its squares.
        if (move.side != sideToMove || !applier.ApplyMove(move, SeatView{})) {
            return false;
        }
        sideToMove = 1 - sideToMove;
    }
    return true;
}

} // namespace tavlero
