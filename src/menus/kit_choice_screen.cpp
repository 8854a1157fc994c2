/*
 * Runs the kit step above its own world of shield pickers, and keeps that world's previews and
 * scale in step. Cover hides the screen below, Press hands a key press to the pickers as a tap,
 * and Close brings the hidden screen back before removing this one. The two small behaviours poll
 * each frame, so a new choice or window size needs no notification.
 */
#include "menus/kit_choice_screen.h"

#include <algorithm>

#include "menus/menu_actions.h"
#include "menus/team_choice.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "progress/constants.h"

namespace game {

void KitChoiceScreen::Cover(kick::GameObject& screen) {
  covered = &screen;
  screen.set_active(false);
  Constants::scenetoload = 1;  // PLAY goes to the match
}

void KitChoiceScreen::Close() {
  // A second Close, such as a back press while the screen is going, must not play the sound or
  // remove the screen again.
  if (closed_) return;
  closed_ = true;
  menus::PlaySfx("DefaultButtonSfx");
  if (kick::GameObject* screen = covered.get()) screen->set_active(true);
  menus::RemoveScreen(*this);
}

void KitChoiceScreen::Press(kick::GameObject& target) {
  kick::GameObject* w = world.get();
  auto* hit = target.get_component<kick::BoxCollider2D>();
  if (!w || !hit || closed_) return;
  for (ChooseTeam* picker : w->get_components<ChooseTeam>()) picker->Tap(hit);
}

// The world is a separate object, so it is destroyed here whichever way the screen goes.
void KitChoiceScreen::on_destroy() {
  if (kick::GameObject* w = world.get()) engine().destroy(*w);
}

void KitPreview::frame_step() {
  const ChooseTeam* p = picker.get();
  if (!p || p->Selected == shown_) return;
  shown_ = p->Selected;
  if (auto* image = game_object().get_component<kick::Image>())
    image->sprite = engine().resources().load<kick::Sprite>("Textures/Shield_" + shown_);
}

void WorldOnCanvas::frame_step() {
  const kick::Canvas* c = canvas.get();
  const kick::Camera* camera = kick::Camera::main(engine());
  const float height = static_cast<float>(std::max(engine().screen().height, 1));
  if (!c || !camera || !camera->orthographic || camera->orthographic_size <= 0) return;
  // Screen pixels per world unit are the height's share; per canvas unit, the canvas's.
  const float ratio = c->scale_factor() / (height / (2 * camera->orthographic_size));
  // With a height of 1000 pixels and an orthographic size of 5, a world unit is 100 pixels; a
  // canvas scale factor of 2 gives 2 / 100 = 0.02, so a scaled unit covers 2 pixels, as a canvas
  // unit does.
  transform().set_local_scale({ratio, ratio, 1});
}
}  // namespace game
