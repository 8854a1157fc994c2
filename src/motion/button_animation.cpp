/*
 * Sets up one endless linear tween in the start step, with x, y and time as they stand then; no
 * per-frame code follows.
 */
#include "motion/button_animation.h"

#include "platform/animation/tween.h"

namespace game {

void ButtonAnimation::start() {
  kick::tween::scale_from(game_object(), {{"x", x},
                                          {"y", y},
                                          {"time", time},
                                          {"easetype", "linear"},
                                          {"looptype", kick::LoopType::pingPong}});
}

}  // namespace game
