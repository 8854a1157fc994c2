#pragma once

namespace game {
// The menu scene's screen templates: the main menu with its quit prompt, team naming,
// country choice, the friendly match with its kit step, the two cups' level screens and the
// ads manager. Their resources paths are in menus/screens.h.

}  // namespace game

namespace kick {
class Engine;
}

namespace game {

namespace menu_screens {
// The friendly match's kit step (the shield pickers); opened from its KITS button.
inline constexpr const char* kKitChoice = "Menu/KitChoice";
}  // namespace menu_screens

void register_menu_screens(kick::Engine& engine);

}  // namespace game
