#include "menus/kit_choice_screen.h"

#include "menus/menu_actions.h"
#include "platform/core/engine.h"

namespace game {

void KitChoiceScreen::Cover(kick::GameObject& screen) {
  covered = &screen;
  screen.set_active(false);
}

void KitChoiceScreen::Close() {
  if (closed_) return;
  closed_ = true;
  menus::PlaySfx("DefaultButtonSfx");
  if (kick::GameObject* screen = covered.get()) screen->set_active(true);
  menus::RemoveScreen(*this);
}

void KitChoiceScreen::on_destroy() {
  if (kick::GameObject* w = world.get()) engine().destroy(*w);
}

}  // namespace game
