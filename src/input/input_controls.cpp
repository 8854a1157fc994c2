#include "input/input_controls.h"

#include "flow/tutorial.h"
#include "match/sphere.h"
#include "platform/core/game_object.h"
#include "progress/constants.h"

namespace {

// The flag is always set first; the tutorial only moves on at its own step.
void advance_tutorial_at(int step) {
  if (!TutorialManager::AtStep(step)) return;
  if (TutorialManager* tutorial = TutorialManager::instance.get()) tutorial->nextTutorial();
}

Sphere* ball_on(const kick::Ref<kick::GameObject>& object) {
  kick::GameObject* o = object.get();
  return o ? o->get_component<Sphere>() : nullptr;
}

}  // namespace

void InputControls::PassButtonDown() {
  Constants::pass = true;
  advance_tutorial_at(0);
}

void InputControls::PassButtonUp() {
  Constants::pass = false;
}

void InputControls::ShootButtonDown() {
  Constants::shoot = true;
  advance_tutorial_at(2);
}

void InputControls::ShootButtonUp() {
  Constants::shoot = false;
}

void Pass_Script::frame_step() {
  if (Sphere* ball = ball_on(sphere)) ball->pressiPhonePassButton = Constants::pass;
}

void Shoot_Script::frame_step() {
  if (Sphere* ball = ball_on(sphere)) ball->pressiPhoneShootButtonEnded = Constants::shoot;
}
