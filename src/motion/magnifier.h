#pragma once
// Grows and fades an entry of a scrolling list by its height on the screen: full
// size and opacity at the vertical middle, falling off toward the top and bottom.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class Camera;
}

namespace game {

class Magnifier : public kick::Behaviour {
 public:
  void frame_step() override;

  // Works out `percentage`, `scale` and `transparency` for an object drawn at
  // screen height `y` (pixels from the bottom) on a screen `screenHeight` pixels
  // high. A `y` that is not a number keeps last frame's scale and transparency.
  void Measure(float y, int screenHeight);

  kick::Ref<kick::Camera> cam;         // the camera that sees the object
  float maxScaleFactor = 1.8f;         // scale at the middle of the screen
  float minScaleFactor = 1.0f;         // smallest scale, toward the edges
  float percentage = 0.0f;             // 0 at the middle, 100 at an edge (computed)
  bool CenterScaling = false;          // apply `scale` to the object
  bool TransparencyEffect = true;      // apply `transparency` to the first child's image
  float maxTransparencyFactor = 1.0f;  // alpha at the middle of the screen
  float minTransparencyFactor = 0.2f;  // lowest alpha, toward the edges
  float scale = 0.0f;                  // this frame's scale (computed)
  float transparency = 0.0f;           // this frame's alpha (computed)
};

}  // namespace game
