/*
 * Turns presses of the Pass and Shoot buttons into two shared flags, whose current values the
 * relay components hand to the ball's relay target each frame.
 */
#include "input/input_controls.h"

#include "input/player_intent.h"
#include "platform/core/game_object.h"
#include "progress/constants.h"

namespace game {

namespace {

ButtonRelayTarget* target_on(const kick::Ref<kick::GameObject>& object) {
  kick::GameObject* o = object.get();
  return o ? o->get_component<ButtonRelayTarget>() : nullptr;
}

// Walks the live vector, so a listener must not add to or remove from the list that is calling it.
void tell(const std::vector<std::function<void()>>& listeners) {
  for (const auto& listener : listeners) listener();
}

}  // namespace

void InputControls::PassButtonDown() {
  Constants::pass = true;
  tell(on_pass_down);
}

void InputControls::PassButtonUp() {
  Constants::pass = false;
}

void InputControls::ShootButtonDown() {
  Constants::shoot = true;
  tell(on_shoot_down);
}

void InputControls::ShootButtonUp() {
  Constants::shoot = false;
}

void Pass_Script::frame_step() {
  if (ButtonRelayTarget* ball = target_on(sphere)) ball->RelayPass(Constants::pass);
}

void Shoot_Script::frame_step() {
  // Sends the flag as it stands: true while Shoot is held, false once it is up.
  if (ButtonRelayTarget* ball = target_on(sphere)) ball->RelayShotReleased(Constants::shoot);
}

}  // namespace game
