#pragma once
// What every menu screen does the same way: sounds and music by name through the audio
// manager, one-line popups through the message popup, opening a screen by its resources
// path, removing a screen (its root) now or after its close motion, and opening an outside
// address.

#include <array>
#include <string>
#include <string_view>

namespace kick {
class Behaviour;
class Engine;
class GameObject;
}  // namespace kick

namespace game {

namespace menus {

void PlaySfx(std::string_view name);
void Popup(const std::string& text, float duration, float fade);
kick::GameObject* OpenScreen(kick::Engine& engine, std::string_view path);
// Destroys the root of `screen`'s hierarchy after `seconds` of game time (now for 0).
void RemoveScreen(kick::Behaviour& screen, double seconds = 0);

// Asks the ads manager for one of its operations by name; nothing without one.
void RequestAd(std::string_view name);
// Opens an http or https address in the browser; an empty one (not configured) does nothing.
void OpenAddress(kick::Engine& engine, const std::string& address);
// Opens the store's page of a promoted game; nothing for an empty package id.
void OpenStorePage(kick::Engine& engine, const std::string& package);
// Fills a single promoted-game button with one of the downloaded games; leaves it as it
// is while there is none (it starts hidden).
void ShowPromotedGame(kick::GameObject* button, std::string& package);
// Fills up to three buttons with the first downloaded games, in order.
void ShowPromotedGames(const std::array<kick::GameObject*, 3>& buttons,
                       const std::array<std::string*, 3>& packages);

}  // namespace menus

}  // namespace game
