/*
 * Copies a study's start position, tags and opening moves into a PdnGame and hands that to
 * WritePdn, whose result is returned as it stands.
 */
#include "study/study_pdn.h"

#include "records/pdn_game.h"
#include "records/pdn_writer.h"

#include <algorithm>

namespace tavlero {

std::optional<std::string> StudyLinePdn(const CDraughtsDiagram& study, int moves, int firstSide,
                                        const StudyLineTags& tags) {
    if (study.History().empty()) {
        return std::nullopt;
    }
    PdnGame game;
    const bool small = study.GetDimensionInForce().GetLineCount() == 8;
    game.gameType = small ? kPdnGameType8x8 : kPdnGameType10x10;
    game.start = study.History().front();
    game.startSide = firstSide == 0 ? 0 : 1;
    if (!tags.white.empty()) {
        game.white = tags.white;
    }
    if (!tags.black.empty()) {
        game.black = tags.black;
    }
    if (!tags.date.empty()) {
        game.otherTags.push_back({"Date", tags.date});
    }
    // The clamp keeps the count between 0 and GetMoveCount(): with 12 moves, a request for 40
    // copies 12 and one for -1 copies none.
    const auto count = static_cast<std::size_t>(std::clamp(moves, 0, study.GetMoveCount()));
    game.moves.assign(study.Moves().begin(), study.Moves().begin() + static_cast<std::ptrdiff_t>(count));
    return WritePdn(game);
}

} // namespace tavlero
