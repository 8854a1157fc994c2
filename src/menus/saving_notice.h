#pragma once
// Tells the user on screen, once each time saving stops (a full disk, a store that can
// only be read), that progress is not being saved, through the message popup; headless
// runs see it as the popup's "message" event. While changes wait for the disk, it tries
// to save them again every few seconds of real time, so they land soon after space returns.

#include "platform/core/engine.h"

namespace game {

class SavingNotice : public kick::EngineSystem {
 public:
  static constexpr const char* kMessage = "PROGRESS IS NOT BEING SAVED";
  static constexpr float kShownSeconds = 3.0f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr double kRetrySeconds = 5.0;

  void after_frame_steps(kick::Engine& engine) override;

 private:
  double next_retry_ = kRetrySeconds;  // unscaled time of the next try
};

}  // namespace game
