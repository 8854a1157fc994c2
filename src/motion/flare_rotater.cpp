/*
 * Multiplies speed by the frame's duration, so the spin does not depend on frame rate.
 */
#include "motion/flare_rotater.h"

#include "platform/core/transform.h"

namespace game {

void FlareRotater::frame_step() {
  transform().rotate({0, 0, speed * delta_time()});
}

}  // namespace game
