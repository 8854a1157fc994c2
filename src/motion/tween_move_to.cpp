/*
 * Starts a single unlooped move in local space, eased as a spring; x is the only coordinate given
 * a target.
 */
#include "motion/tween_move_to.h"

#include "platform/animation/tween.h"

namespace game {

void TweenMoveTo::start() {
  kick::tween::move_to(game_object(), {{"x", xPostionToMove},
                                       {"islocal", true},
                                       {"time", time},
                                       {"looptype", "none"},
                                       {"easetype", "spring"}});
}

}  // namespace game
