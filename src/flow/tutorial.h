#pragma once
// The first-match tutorial: pass, steer, shoot, one instruction at a time.

#include <array>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Text;
}  // namespace kick

namespace game {

class GoalReplay;

class TutorialManager : public kick::Behaviour {
 public:
  static constexpr int kPassStep = 0;   // "tap Pass"
  static constexpr int kSteerStep = 1;  // "drag the stick"
  static constexpr int kShootStep = 2;  // "tap Shoot"

  static kick::Ref<TutorialManager> instance;

  void awake() override;
  void start() override;
  void frame_step() override;

  void nextTutorial();
  // True when the tutorial may still be shown and one is open at step `step`.
  static bool AtStep(int step);

  std::vector<kick::Ref<kick::GameObject>> Instructions;  // the panels in step order
  int next = 0;                                           // index of the instruction on screen
  // Each step as the device in use asks it: its label, and its text for a finger, the keys
  // and a gamepad (by kick::Device); the finger marker shows only for touch.
  std::vector<kick::Ref<kick::Text>> Labels;
  std::vector<std::array<std::string, 3>> Texts;
  std::vector<kick::Ref<kick::GameObject>> Pointers;

 private:
  void FollowTheHud();     // listens to the HUD's buttons and stick
  void FollowTheDevice();  // the words and the marker of the device in use
  void ShowInTurn();       // gives way to screens over the match, the replay and messages

  kick::Ref<kick::GameObject> hud_;  // the HUD the tutorial explains
  kick::Ref<GoalReplay> replay_;     // the match's goal replay, if it has one

  kick::Device shown_for_ = kick::Device::Touch;
  bool dressed_ = false;    // the words were set for shown_for_ at least once
  bool wasPaused_ = false;  // the time was held last frame
};

class TutorialFingerMove : public kick::Behaviour {
 public:
  void start() override;

  kick::Vec3 position{0};  // only y is used: the local height the finger moves to
  float Time = 0.6f;       // seconds of one stroke
};

}  // namespace game
