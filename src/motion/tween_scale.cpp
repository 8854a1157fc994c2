/*
 * Starts one endless scale tween toward size and back, with a sine ease that slows the pulse at
 * both ends instead of turning sharply.
 */
#include "motion/tween_scale.h"

#include "platform/animation/tween.h"

namespace game {

void Tween_Scale::start() {
  kick::tween::scale_to(game_object(), {{"x", size.x},
                                        {"y", size.y},
                                        {"z", size.z},
                                        {"time", time},
                                        {"looptype", kick::LoopType::pingPong},
                                        {"easetype", kick::EaseType::easeInOutSine}});
}

}  // namespace game
