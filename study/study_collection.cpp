#include "study/study_collection.h"

#include "records/pdn_file.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <optional>

namespace tavlero {
namespace {

// A position model that starts where the game does: the history's first position is the set-up,
// which the table's own model only ever sets to the opening.
class SetUpDiagram final : public CDraughtsDiagram {
public:
    SetUpDiagram(const Dimension& dimension, const Snapshot& start) : CDraughtsDiagram(dimension) {
        m_current = start;
        m_history = {start};
    }
};

} // namespace

CDraughtsDiagram StudyDiagramOf(const PdnGame& game) {
    const Dimension& dim = game.Board();
    SetUpDiagram diagram(dim, game.start);
    CDraughtsRules rules(dim);
    Snapshot board = game.start;
    for (const MoveRecord& move : game.moves) {
        std::vector<int> route;
        std::vector<int> captured;
        rules.GenerateMoves(board, move.side);
        rules.GetRoute(move.from, move.to, move.routeIndex, route, captured);
        if (route.empty()) {
            break; // the reader let only legal moves through; nothing to show past one that is not
        }
        PlayOnBoard(board, move.from, move.to, captured, dim);
        diagram.AddMove(move, board);
        diagram.AddNotation(MoveNotation(route, !captured.empty()));
    }
    return diagram;
}

PdnResult<StudyCollection> ReadStudyCollection(const QString& path, const Dimension& dimension) {
    const auto text = ReadPdnText(path);
    if (!text) {
        return text.error();
    }
    StudyCollection collection;
    std::optional<PdnRefusal> first;
    for (const PdnEntry& entry : ReadPdnCollection(text->utf8)) {
        if (!entry.game || &entry.game->Board() != &dimension) {
            if (!first) {
                first =
                    entry.game ? PdnRefusal(PdnError::kGameType, entry.Tag("GameType")) : entry.game.error();
            }
            ++collection.leftOut;
            continue;
        }
        const QString title =
            QStringLiteral("%1. %2").arg(entry.number).arg(QString::fromStdString(entry.Title()));
        collection.games.push_back({title, StudyDiagramOf(*entry.game), entry.game->StartsFromOpening()});
    }
    if (collection.games.empty()) {
        return first.value_or(PdnRefusal(PdnError::kNoGame));
    }
    return collection;
}

} // namespace tavlero
