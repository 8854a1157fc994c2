#pragma once
// The named animations a screen plays on itself. "ShowAnim" grows the panel from a little
// smaller and fades the screen in; "HideAnim" does the reverse and leaves the screen
// unable to take input, so a press during its way out does nothing; "ErrorAnim" shakes the
// panel sideways. A new animation replaces the one playing, and they run on scaled time.
// A screen's open/close motion is the same pair: Open() shows, Close() hides.

#include <string_view>

#include "platform/animation/value_motion.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {

class CanvasGroup;
class RectTransform;

class ScreenAnimator : public Behaviour {
 public:
  static constexpr std::string_view kShow = "ShowAnim";
  static constexpr std::string_view kHide = "HideAnim";
  static constexpr std::string_view kError = "ErrorAnim";
  static constexpr float kShowSeconds = 0.25f;
  static constexpr float kHideSeconds = 0.25f;
  static constexpr float kErrorSeconds = 0.4f;
  static constexpr float kShakeUnits = 18.0f;  // how far the panel swings, canvas units
  static constexpr float kSmallScale = 0.85f;  // the panel's scale when hidden

  void awake() override;

  // Plays a named animation; a name it does not know is one log line.
  void play(std::string_view name);
  void Open() { play(kShow); }
  void Close() { play(kHide); }
  bool hiding() const { return hiding_; }

  Ref<RectTransform> panel;  // what grows, shrinks and shakes
  Ref<CanvasGroup> group;    // what fades

 private:
  void Pose(float scale, float alpha, float dx);

  MotionHandle motion_;  // the animation playing
  Vec2 rest_{0};         // the panel's placed anchored position
  bool hiding_ = false;  // a hide has started: input is off for good
};

}  // namespace kick
