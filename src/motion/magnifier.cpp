/*
 * Measures each frame how far the object is from the screen's middle and applies the resulting
 * scale and alpha, each behind its own switch; without a camera nothing changes.
 */
#include "motion/magnifier.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"

namespace game {

void Magnifier::Measure(float y, int screenHeight) {
  float h = static_cast<float>(screenHeight / 2);
  // A screen with no height (a minimised window) gives no measure, like a point
  // the camera cannot place.
  if (h <= 0) {
  } else if (y >= h) {
    // With the default factors, height 800 and y 600, h is 400 and percentage 50: scale is 1.8 -
    // 0.9 = 0.9, raised to 1.0 below, and alpha is 0.5.
    percentage = y * 100 / h - 100;
    scale = maxScaleFactor - percentage / 100 * maxScaleFactor;
    transparency = maxTransparencyFactor - percentage / 100 * maxTransparencyFactor;
  } else if (y < h) {
    // Here percentage counts up from the bottom edge: y 100 with h 400 gives 25 and alpha 0.25.
    percentage = y * 100 / h;
    scale = maxScaleFactor * percentage / 100;
    transparency = percentage / 100 * maxTransparencyFactor;
  }
  // The limits also apply when nothing was measured, lifting a starting 0 to the minimum.
  if (scale < minScaleFactor)
    scale = minScaleFactor;
  else if (scale > maxScaleFactor)
    scale = maxScaleFactor;
  if (transparency < minTransparencyFactor)
    transparency = minTransparencyFactor;
  else if (transparency > maxTransparencyFactor)
    transparency = maxTransparencyFactor;
}

void Magnifier::frame_step() {
  if (!cam) return;
  Measure(cam->world_to_screen_point(transform().position()).y, engine().screen().height);
  if (CenterScaling) transform().set_local_scale({scale, scale, scale});
  if (TransparencyEffect) {
    kick::GameObject* child = game_object().child(0);
    if (auto* image = child ? child->get_component<kick::Image>() : nullptr)
      image->color = kick::Color{1, 1, 1, transparency};
  }
}

}  // namespace game
