#pragma once
// Self-play games on a few threads: the generator of training positions and the matches between two
// sets of weights both play through it.

#include "engine/self_play.h"

#include <functional>

namespace tavlero::engine_tune {

// Plays games 0..games-1 on `threads` threads, game g as `setupOf(g)` says, and hands each finished
// game to `each(g, game)`, one call at a time.
void PlayGames(int games, int threads, const std::function<engine::SelfPlaySetup(int)>& setupOf,
               const std::function<void(int, const engine::SelfPlayGame&)>& each);

} // namespace tavlero::engine_tune
