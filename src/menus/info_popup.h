#pragma once
// The game-wide message panel: slides a one-line message in from the right,
// holds it, and slides it out to the left while fading in and out; can also show
// a shrinking countdown bar. One instance for the whole run.

#include <string>

#include "platform/animation/value_motion.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/messages.h"

namespace kick {
class CanvasGroup;
class Text;
class RectTransform;
}  // namespace kick

namespace game {

class InfoPopup : public kick::Behaviour, public kick::MessageBoard {
 public:
  static constexpr float kEnterX = 200.0f;  // where a message comes in from
  static constexpr float kHoldX = 30.0f;    // where it has arrived once faded in
  static constexpr float kLeaveX = -30.0f;  // where it has drifted to when the fade-out starts
  static constexpr float kGoneX = -200.0f;  // where it leaves to

  static kick::Ref<InfoPopup> instance;

  void awake() override;
  void on_destroy() override;

  void ShowMessage(const std::string& message, float duration, float fadeTime);
  void ShowCountdown(const std::string& message, float duration, float fadeTime);
  // Takes a message off the screen at once (a screen over the match covers what it said).
  void Dismiss();

  void show_line(const std::string& text, float seconds, float fade_seconds) override {
    ShowMessage(text, seconds, fade_seconds);
  }
  void take_down() override { Dismiss(); }

  kick::Ref<kick::CanvasGroup> messageSystemCanvasGroup;  // the message panel
  kick::Ref<kick::Text> messagesText;                     // the message
  kick::Ref<kick::CanvasGroup> countDownCanvasGrounp;     // the countdown bar's group
  kick::Ref<kick::RectTransform> countdownProgress;       // the countdown bar
  kick::MotionHandle alphaTween;                          // the panel's running fade
  kick::MotionHandle positionTween;                       // the panel's running slide
  kick::MotionHandle countdownTween;                      // the bar's running shrink
  bool isShowing = false;  // from a message's start to its fade-out's end

 private:
  void ShowPanel(float duration, float fadeTime);
  void SetText(const std::string& message);
  void SetPanelX(float x);
};

}  // namespace game
