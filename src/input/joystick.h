#pragma once
// The HUD's touch pad: latches one finger that lands in its zone, measures how far
// it has moved from where it came down (with a dead zone), counts taps, and fades its
// image while held. Steering itself goes through the virtual stick's axes; the pad's
// visible effect is the glow of its zone under the thumb.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class Image;
}

namespace game {

struct Boundary {
  kick::Vec2 min{0};  // lower-left corner, screen pixels
  kick::Vec2 max{0};  // upper-right corner
};

class Joystick_Script : public kick::Behaviour {
 public:
  static std::string joysticksTag;
  static std::vector<kick::Ref<Joystick_Script>> joysticks;
  static bool enumeratedJoysticks;
  static float tapTimeDelta;

  static constexpr float kHeldAlpha = 0.15f;
  static constexpr float kReleasedAlpha = 0.025f;

  void awake() override;
  void frame_step() override;

  bool isFingerDown() const { return lastFingerId != -1; }
  void set_latchedFinger(int finger_id);
  void Restart();
  void Enable() { set_enabled(true); }
  void Disable() { set_enabled(false); }

  bool touchPad = true;          // the zone is a pad; output is the finger's travel
  bool fadeGUI = true;           // fade the image as a finger latches and lets go
  kick::Vec2 deadZone{0};        // per axis, in output units
  bool normalize = false;        // rescale outside the dead zone back to 0..1
  int tapCount = -1;             // taps in the current window; -1 until the first frame
  kick::Rect touchZone;          // where a finger can latch, screen pixels
  int lastFingerId = -1;         // the latched finger; -1 none
  float tapTimeWindow = 0;       // time left in the tap window
  kick::Vec2 fingerDownPos{0};   // where the latched finger came down
  kick::Ref<kick::Image> gui;    // the image on this object
  kick::Rect defaultRect;        // the pad's rectangle on screen
  Boundary guiBoundary;          // clamp box of a fixed stick
  kick::Vec2 guiTouchOffset{0};  // half the stick's size (fixed stick)
  kick::Vec2 guiCenter{0};       // centre of the stick's rectangle (fixed stick)
  kick::Vec2 position{0};        // output, each axis -1..1

 private:
  void SetAlpha(float alpha);
  static float ApplyDeadZone(float value, float dead_zone, bool normalize);
};

}  // namespace game
