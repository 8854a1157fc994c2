/*
 * Starts one endless linear tween that adds rotateDirection to the object's rotation and then
 * takes it back; rotationSpeed is passed as the time, so a larger value swings slower.
 */
#include "motion/rotate.h"

#include "platform/animation/tween.h"

namespace game {

void Rotate::start() {
  kick::tween::rotate_add(game_object(), {{"x", rotateDirection.x},
                                          {"y", rotateDirection.y},
                                          {"z", rotateDirection.z},
                                          {"time", rotationSpeed},
                                          {"easetype", "linear"},
                                          {"looptype", kick::LoopType::pingPong}});
}

}  // namespace game
