#pragma once
// The game-wide message panel: slides a one-line message in from the right,
// holds it, and slides it out to the left while fading in and out; can also show
// a shrinking countdown bar. One instance for the whole run.
//
// Messages take turns: one that comes while another says something waits until it has
// gone, so no message ever lands on another (the same words again while they show only
// keep them up longer; again while they wait, they are dropped). The empty message clears
// the way: it drops what waits and takes the panel at once. Each screen
// says where its messages go with an object named "MessagePlace" (the topmost active one
// counts), laid out clear of its titles; without one they go where the match's tutorial
// banner is, which yields to them.

#include <deque>
#include <string>

#include "platform/animation/value_motion.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/messages.h"

namespace kick {
class CanvasGroup;
class GameObject;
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
  static constexpr const char* kPlaceName = "MessagePlace";

  static kick::Ref<InfoPopup> instance;

  void awake() override;
  void on_destroy() override;
  void frame_step() override;  // the next message's turn

  void ShowMessage(const std::string& message, float duration, float fadeTime);
  void ShowCountdown(const std::string& message, float duration, float fadeTime);
  // Takes a message off the screen at once, and those waiting with it (a screen over the
  // match covers what they said).
  void Dismiss();
  // Messages waiting for their turn.
  size_t waiting() const { return waiting_.size(); }

  void show_line(const std::string& text, float seconds, float fade_seconds) override {
    ShowMessage(text, seconds, fade_seconds);
  }
  void take_down() override { Dismiss(); }
  bool saying() const override { return isShowing && !shown_.empty(); }

  kick::Ref<kick::CanvasGroup> messageSystemCanvasGroup;  // the message panel
  kick::Ref<kick::Text> messagesText;                     // the message
  kick::Ref<kick::CanvasGroup> countDownCanvasGrounp;     // the countdown bar's group
  kick::Ref<kick::RectTransform> countdownProgress;       // the countdown bar
  kick::MotionHandle alphaTween;                          // the panel's running fade
  kick::MotionHandle positionTween;                       // the panel's running slide
  kick::MotionHandle countdownTween;                      // the bar's running shrink
  bool isShowing = false;  // from a message's start to its fade-out's end

 private:
  struct Message {
    std::string text;
    float duration = 0, fadeTime = 0;
    bool countdown = false;
  };
  // Shows now, or queues behind the one showing (a repeat of the last is dropped).
  void Request(Message message);
  void Show(const Message& message);
  void Log(const std::string& text);  // the event log's "message" line
  void ShowCountdownNow(const std::string& message, float duration, float fadeTime);
  void PlaceOnScreen();  // at the topmost MessagePlace, or where it was built
  void EndShown();       // the message on the panel off at once; what waits stays
  void ShowPanel(float duration, float fadeTime);
  void SetText(const std::string& message);
  void SetPanelX(float x);

  std::deque<Message> waiting_;
  std::string shown_;  // the text on the panel
  float builtY_ = 0;   // the panel's anchored y as built: its place without a marker
  kick::Ref<kick::GameObject> place_;  // the screen's MessagePlace the message shows at
  bool placedOnScreen_ = false;        // it shows at one (and goes when that screen goes)
};

}  // namespace game
