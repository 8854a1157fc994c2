#include "flow/tutorial.h"

#include "flow/goal_replay.h"
#include "input/input_controls.h"
#include "input/simple_joystick.h"
#include "platform/animation/tween.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"
#include "progress/player_prefs_manager.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<TutorialManager> TutorialManager::instance;
const RunState::Reset kForgetTutorial([] { TutorialManager::instance.reset(); });

void TutorialManager::awake() {
  instance = this;
}

void TutorialManager::start() {
  next = 0;
  for (auto& panel : Instructions)
    if (panel) panel->set_active(false);
  if (!Instructions.empty() && Instructions[next]) Instructions[next]->set_active(true);
  FollowTheHud();
  replay_ = engine().find_object_of_type<GoalReplay>();
  ShowInTurn();
}

void TutorialManager::frame_step() {
  FollowTheDevice();
  ShowInTurn();
  // The keys and a gamepad do what the HUD's buttons and stick do: a pad's A presses Space,
  // its X and right trigger left Ctrl, its stick and the arrows move the named axes.
  // Keys on a screen over the match (and the one that closed it) are that screen's.
  const bool paused = engine().time().time_scale() == 0;
  const bool just_resumed = wasPaused_ && !paused;
  wasPaused_ = paused;
  if (paused || just_resumed) return;
  const kick::Input& in = engine().input();
  kick::Ref<TutorialManager> self(this);
  auto at = [&](int step) { return self && AtStep(step); };
  // The input first: the step's check reads the store, which is not a thing to do three
  // times a frame.
  if (in.key_down(kick::Key::Space) && at(kPassStep)) nextTutorial();
  if ((in.axis("Horizontal") != 0 || in.axis("Vertical") != 0) && at(kSteerStep)) nextTutorial();
  if (in.key_down(kick::Key::LeftControl) && at(kShootStep)) nextTutorial();
}

void TutorialManager::FollowTheDevice() {
  const kick::Device device = engine().input().device();
  if (dressed_ && device == shown_for_) return;
  dressed_ = true;
  shown_for_ = device;
  const size_t d = static_cast<size_t>(device);
  for (size_t i = 0; i < Labels.size() && i < Texts.size(); ++i)
    if (kick::Text* label = Labels[i].get()) label->text = Texts[i][d];
  for (const auto& pointer : Pointers)
    if (kick::GameObject* p = pointer.get()) p->set_active(device == kick::Device::Touch);
}

void TutorialManager::ShowInTurn() {
  // On screen from the first frame (the HUD follows a second later); it gives way to a
  // screen over the match (the time is held), to the goal replay and, in the place they
  // share, to a message while it says something.
  auto* group = game_object().get_component<kick::CanvasGroup>();
  if (!group) return;
  const GoalReplay* replay = replay_.get();
  const bool give_way = engine().time().time_scale() == 0 || (replay && replay->showing()) ||
                        kick::Messages::of(engine()).saying();
  group->alpha = give_way ? 0.0f : 1.0f;
}

void TutorialManager::FollowTheHud() {
  kick::GameObject* hud = engine().find_with_tag("HudMenu", true);
  hud_ = hud;
  if (!hud) return;
  // Each step moves on when the player does what it asks, and only at that step.
  kick::Ref<TutorialManager> self(this);
  auto at_step = [self](int step) {
    return [self, step] {
      if (self && AtStep(step)) self->nextTutorial();
    };
  };
  if (auto* buttons = hud->get_component<InputControls>()) {
    buttons->on_pass_down.push_back(at_step(kPassStep));
    buttons->on_shoot_down.push_back(at_step(kShootStep));
  }
  if (auto* stick = hud->get_component_in_children<SimpleJoystick>(true))
    stick->on_dragged.push_back(at_step(kSteerStep));
}

void TutorialManager::nextTutorial() {
  const int count = static_cast<int>(Instructions.size());
  if (next >= 0 && next < count && Instructions[next]) Instructions[next]->set_active(false);
  ++next;
  if (next < count) {
    if (Instructions[next]) Instructions[next]->set_active(true);
    return;
  }
  // Past the last instruction (or none to show): done for good.
  engine().destroy(game_object());
  PlayerPrefsManager::SetCanShowTutorial(false);
}

bool TutorialManager::AtStep(int step) {
  return PlayerPrefsManager::GetCanShowTutorialStatus() && instance && instance->next == step;
}

void TutorialFingerMove::start() {
  kick::tween::move_to(game_object(), {{"y", position.y},
                                       {"islocal", true},
                                       {"time", Time},
                                       {"looptype", kick::LoopType::pingPong},
                                       {"easetype", kick::EaseType::easeInOutSine}});
}

}  // namespace game
