#include "menus/info_popup.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<InfoPopup> InfoPopup::instance;
const RunState::Reset kForgetPopup([] { InfoPopup::instance.reset(); });

void InfoPopup::awake() {
  instance = this;
  kick::Messages::of(engine()).set_board(*this);
  engine().keep_across_loads(game_object());
  if (messageSystemCanvasGroup) messageSystemCanvasGroup->alpha = 0;
  if (countDownCanvasGrounp) countDownCanvasGrounp->alpha = 0;
  if (messageSystemCanvasGroup)
    if (auto* rect = messageSystemCanvasGroup->game_object().get_component<kick::RectTransform>())
      builtY_ = rect->anchored_position().y;
}

void InfoPopup::frame_step() {
  // A message said on a screen goes with it, and when another screen comes over it: what it
  // said is no longer the news, and the next message (of the screen now up) has its turn.
  if (isShowing && placedOnScreen_ &&
      kick::EventSystem::find_ui_object(engine(), kPlaceName) != place_.get())
    EndShown();
  if (isShowing || waiting_.empty()) return;
  const Message next = std::move(waiting_.front());
  waiting_.pop_front();
  Show(next);
}

void InfoPopup::Request(Message message) {
  if (message.text.empty()) {
    // The empty message clears the way (a match starting): nothing old comes after it.
    waiting_.clear();
    Log(message.text);
    Show(message);
    return;
  }
  // Only a message that says something keeps the panel for its whole turn; the same words
  // again while they show keep them up a while longer (a button pressed twice).
  const bool saying_it = isShowing && !shown_.empty();
  if (!waiting_.empty() && message.text == waiting_.back().text) return;
  Log(message.text);
  if (waiting_.empty() && (!saying_it || message.text == shown_)) {
    Show(message);
    return;
  }
  waiting_.push_back(std::move(message));
}

void InfoPopup::Log(const std::string& text) {
  // When the game says it, which is also when it shows unless another message holds the
  // panel: tools read the order of what happened from it.
  engine().events().emit("message", {{"text", text}});
}

void InfoPopup::Show(const Message& message) {
  if (message.countdown) {
    ShowCountdownNow(message.text, message.duration, message.fadeTime);
    return;
  }
  SetText(message.text);
  if (countDownCanvasGrounp) countDownCanvasGrounp->alpha = 0;
  ShowPanel(message.duration, message.fadeTime);
}

void InfoPopup::PlaceOnScreen() {
  if (!messageSystemCanvasGroup) return;
  auto* rect = messageSystemCanvasGroup->game_object().get_component<kick::RectTransform>();
  if (!rect) return;
  rect->set_anchored_position({rect->anchored_position().x, builtY_});
  kick::GameObject* place = kick::EventSystem::find_ui_object(engine(), kPlaceName);
  auto* at = place ? place->get_component<kick::RectTransform>() : nullptr;
  place_ = at ? place : nullptr;
  placedOnScreen_ = at != nullptr;
  if (!at) return;
  // Screen pixels are the world under a screen canvas: move onto the marker's height.
  kick::Transform& t = rect->transform();
  kick::Vec3 p = t.position();
  p.y = at->screen_rect().center().y;
  t.set_position(p);
  rect->update_layout();
}

void InfoPopup::on_destroy() {
  kick::Messages::of(engine()).clear_board(*this);
}

void InfoPopup::SetText(const std::string& message) {
  shown_ = message;
  if (messagesText) messagesText->text = message;
}

void InfoPopup::SetPanelX(float x) {
  if (!messageSystemCanvasGroup) return;
  auto* rect = messageSystemCanvasGroup->game_object().get_component<kick::RectTransform>();
  if (!rect) return;
  // Only x moves; the panel keeps the height the layout gave it. Without a panel or a rect the
  // slide does nothing, while text and event still go out.
  rect->set_anchored_position({x, rect->anchored_position().y});
}

void InfoPopup::ShowMessage(const std::string& message, float duration, float fadeTime) {
  Request({message, duration, fadeTime, false});
}

void InfoPopup::ShowCountdown(const std::string& message, float duration, float fadeTime) {
  Request({message, duration, fadeTime, true});
}

void InfoPopup::ShowCountdownNow(const std::string& message, float duration, float fadeTime) {
  if (isShowing) countdownTween.stop();
  SetText(message);
  if (countDownCanvasGrounp) countDownCanvasGrounp->alpha = 1;
  if (countdownProgress) {
    kick::Ref<kick::RectTransform> bar = countdownProgress;
    bar->transform().set_local_scale({1, 1, 1});
    countdownTween = kick::ValueMotions::of(engine()).start(
        kick::ValueMotion<kick::Vec3>{.from = {1, 1, 1},
                                      .to = {0, 1, 1},
                                      .time = duration,
                                      .delay = fadeTime,
                                      .on_update =
                                          [bar](kick::Vec3 s) {
                                            if (bar) bar->transform().set_local_scale(s);
                                          },
                                      .owner = &game_object()});
  }
  ShowPanel(duration, fadeTime);
}

void InfoPopup::Dismiss() {
  waiting_.clear();
  EndShown();
}

void InfoPopup::EndShown() {
  alphaTween.stop();
  positionTween.stop();
  if (kick::CanvasGroup* group = messageSystemCanvasGroup.get()) group->alpha = 0;
  SetPanelX(kEnterX);
  isShowing = false;
}

void InfoPopup::ShowPanel(float duration, float fadeTime) {
  if (isShowing) {
    alphaTween.stop();
    positionTween.stop();
  }
  isShowing = true;
  auto& motions = kick::ValueMotions::of(engine());
  kick::Ref<kick::CanvasGroup> group = messageSystemCanvasGroup;
  kick::Ref<InfoPopup> self(this);
  auto set_alpha = [group](float a) {
    if (group) group->alpha = a;
  };
  auto set_x = [self](float x) {
    if (self) self->SetPanelX(x);
  };
  kick::GameObject* owner = &game_object();
  PlaceOnScreen();

  // Fade in, hold for `duration`, fade out; each step replaces the handle so a new
  // message can stop whichever one is running.
  alphaTween = motions.start(kick::ValueMotion<float>{
      .from = group ? group->alpha : 0.0f,
      .to = 1,
      .time = fadeTime,
      .on_update = set_alpha,
      .on_complete =
          [self, set_alpha, duration, fadeTime, owner] {
            if (!self) return;
            self->alphaTween = kick::ValueMotions::of(self->engine())
                                   .start(kick::ValueMotion<float>{.from = 1,
                                                                   .to = 0,
                                                                   .time = fadeTime,
                                                                   .delay = duration,
                                                                   .on_update = set_alpha,
                                                                   .on_complete =
                                                                       [self] {
                                                                         if (self)
                                                                           self->isShowing = false;
                                                                       },
                                                                   .owner = owner});
          },
      .owner = owner});

  // Enter from the right while fading in, drift left while shown, leave to the left.
  SetPanelX(kEnterX);
  positionTween = motions.start(kick::ValueMotion<float>{
      .from = kEnterX,
      .to = kHoldX,
      .time = fadeTime,
      .on_update = set_x,
      .on_complete =
          [self, set_x, duration, fadeTime, owner] {
            if (!self) return;
            auto& m = kick::ValueMotions::of(self->engine());
            self->positionTween = m.start(kick::ValueMotion<float>{
                .from = kHoldX,
                .to = kLeaveX,
                .time = duration,
                .on_update = set_x,
                .on_complete =
                    [self, set_x, fadeTime, owner] {
                      if (!self) return;
                      self->positionTween = kick::ValueMotions::of(self->engine())
                                                .start(kick::ValueMotion<float>{.from = kLeaveX,
                                                                                .to = kGoneX,
                                                                                .time = fadeTime,
                                                                                .on_update = set_x,
                                                                                .owner = owner});
                    },
                .owner = owner});
          },
      .owner = owner});
}

}  // namespace game
