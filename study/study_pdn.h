#pragma once
// A studied line as PDN text: the study's start position and its first moves, so that it can be pasted
// into any draughts program (and read back by our own PDN import).

#include "rules/diagram.h"

#include <optional>
#include <string>

namespace tavlero {

// Who played and when, for the line's tags; an empty text leaves the tag unknown ("?").
struct StudyLineTags {
    std::string white, black; // UTF-8
    std::string date;         // "yyyy.MM.dd"
};

// The first `moves` moves of the study (all of them when it has fewer), with the first mover's side.
// nullopt when the study has no start position or a move is not legal where it stands.
std::optional<std::string> StudyLinePdn(const CDraughtsDiagram& study, int moves, int firstSide,
                                        const StudyLineTags& tags = {});

} // namespace tavlero
