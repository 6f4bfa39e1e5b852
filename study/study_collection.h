#pragma once
// The games of a PDN file as the study reads them: each a position model from its own start (the
// opening, or the set-up of a problem or a study) with its moves and their notation, the form in
// which the study board copies a game.

#include "records/pdn_error.h"
#include "records/pdn_game.h"
#include "rules/diagram.h"

#include <QString>
#include <vector>

namespace tavlero {

struct StudyGame {
    QString title; // "3. White - Black, Event, Date"
    CDraughtsDiagram diagram;
    bool fromOpening = true; // what the table can replay; a study or a problem starts from a set-up
};

struct StudyCollection {
    std::vector<StudyGame> games;
    int leftOut = 0; // games of the other board, and games that cannot be read
};

// The game's positions, moves and notation from its start, as the table's game keeps them.
CDraughtsDiagram StudyDiagramOf(const PdnGame& game);

// The games of the file that are played on `dimension`'s board; a file without one is refused with
// the reason of its first game (or kNoGame).
PdnResult<StudyCollection> ReadStudyCollection(const QString& path, const Dimension& dimension);

} // namespace tavlero
