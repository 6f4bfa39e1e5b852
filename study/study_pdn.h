#pragma once
// A studied line as PDN text: the study's start position and its first moves, so that it can be pasted
// into any draughts program (and read back by our own PDN import).

#include "rules/diagram.h"

#include <optional>
#include <string>

namespace tavlero {

// The first `moves` moves of the study (all of them when it has fewer), with the first mover's side.
// nullopt when the study has no start position or a move is not legal where it stands.
std::optional<std::string> StudyLinePdn(const CDraughtsDiagram& study, int moves, int firstSide);

} // namespace tavlero
