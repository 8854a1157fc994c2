#pragma once
// The keyboard's keys for the game's actions, by SDL's key names ("Space", "Left Ctrl",
// "W"), so a config file can move them. The keys the menus use (the arrows, Return, Tab,
// the Shifts, Backspace, Delete, Home and End) keep their meaning and cannot be taken.

#include <array>
#include <string>
#include <string_view>

namespace kick::window {

struct KeyBindings {
  enum Action { pass, shoot, pause, fullscreen, up, down, left, right, kActions };
  static constexpr std::array<const char*, kActions> kNames = {
      "pass", "shoot", "pause", "fullscreen", "up", "down", "left", "right"};
  static constexpr std::array<const char*, kActions> kDefaults = {
      "Space", "Left Ctrl", "Escape", "F11", "W", "S", "A", "D"};

  std::array<std::string, kActions> keys{kDefaults[0], kDefaults[1], kDefaults[2], kDefaults[3],
                                         kDefaults[4], kDefaults[5], kDefaults[6], kDefaults[7]};
};

// SDL's own spelling of the key called `name`, in any case ("left ctrl" is "Left Ctrl");
// "" when SDL knows no such key.
std::string canonical_key_name(std::string_view name);
// True for the keys the menus keep (see above).
bool is_menu_key(std::string_view canonical_name);

}  // namespace kick::window
