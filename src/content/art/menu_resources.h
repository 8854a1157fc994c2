#pragma once

namespace game {
// The generated art of the menus: the switch and settings icons, the lock, the arrows, the
// menu's backdrop and the level screens' frame. Loaded by path like the match's.

}  // namespace game

namespace kick {
class Engine;
}

namespace game {

namespace menu_resources {

inline constexpr const char* kMusicOn = "Sprites/icon_music_on";
inline constexpr const char* kMusicOff = "Sprites/icon_music_off";
inline constexpr const char* kSfxOn = "Sprites/icon_sfx_on";
inline constexpr const char* kSfxOff = "Sprites/icon_sfx_off";
inline constexpr const char* kSettings = "Sprites/icon_settings";
inline constexpr const char* kLock = "Sprites/icon_lock";
inline constexpr const char* kArrowLeft = "Sprites/arrow_left";
inline constexpr const char* kArrowRight = "Sprites/arrow_right";
inline constexpr const char* kTrophy = "Sprites/trophy";
inline constexpr const char* kFrame = "Sprites/frame";  // a ring of a rectangle
// A mode card's face in its own colours: drawn white it is open, drawn grey it is locked.
inline constexpr const char* kCard = "Sprites/card";
inline constexpr const char* kBackdrop = "Textures/menu_backdrop";
// Where the backdrop's floodlights are (texture pixels of its 256 × 144, y up), for the
// flares that turn over them.
inline constexpr int kBackdropWidth = 256, kBackdropHeight = 144;
inline constexpr int kLampFirstX = 24, kLampStep = 52, kLampY = 120;
inline constexpr const char* kFlare = "Textures/menu_flare";  // a star of soft rays
// The advertising boards along the stand's edge: a light pattern that repeats sideways.
inline constexpr const char* kBoards = "Textures/menu_boards";
inline constexpr int kBoardsY = 43;  // the stand's edge, texture pixels from the bottom

}  // namespace menu_resources

void register_menu_resources(kick::Engine& engine);

}  // namespace game
