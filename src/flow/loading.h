#pragma once
// The loading screen between scenes: a timed bar, then the scene load.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace kick {
class Image;
class Text;
}  // namespace kick

namespace game {

class Loading : public kick::Behaviour {
 public:
  void start() override;
  void frame_step() override;
  void on_destroy() override;

  kick::Routine LoadLevel();
  void CountDown();

  kick::Ref<kick::Image> loadingBar;  // the progress bar (fill amount)
  kick::Ref<kick::Text> loadingText;  // the percentage
  float loadingTime = 3.0f;           // seconds before the scene is loaded
  float startTime = 0;                // time left until loadingTime, as an absolute value
  float loadingValue = 0;             // shown fraction
  float initializeTime = 0;           // scene time at which the screen started
};

}  // namespace game
