#pragma once

namespace game {
// The menu scene (index 0): the camera over the floodlit backdrop and the start-up object;
// everything else arrives as screens.

}  // namespace game

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace game {

namespace menu_scene {
inline constexpr int kSceneIndex = 0;
// The camera sees 720 world units top to bottom, one a canvas unit on a 16:9 screen, so
// world sprites (the shield pickers) line up with the screens' layout.
inline constexpr float kViewHalfHeight = 360.0f;
}  // namespace menu_scene

void register_menu_scene(kick::Engine& engine);
// The scene's camera: orthographic, kViewHalfHeight up and down, looking into the screen.
kick::GameObject& AddMenuCamera(kick::Engine& engine);

}  // namespace game
