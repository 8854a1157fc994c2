#pragma once
// The generated art the match loads by path: kit textures, the keeper's kit, the
// players' bar textures, the ball and its shadow, grass and line looks, the net, the
// boards and stands, the HUD's sprites, placeholder flags and the fonts. Each is made
// on its first load and then cached by the resources.

#include <array>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace kick {
class Engine;
}

namespace game {

namespace match_resources {

// Every kit colour a team can wear; "Alt" is the contrasting kit the opponents put on
// when both teams' colours are the same.
inline constexpr std::array<std::string_view, 7> kKitColours{"Red",   "Blue",  "Yellow", "White",
                                                             "Green", "Black", "Alt"};
inline constexpr std::string_view kAlternateKit = "Alt";

// "Textures/player_" + colour + "_texture".
std::string KitTexturePath(std::string_view colour);
// "Textures/Shield_" + kit colour: the crest the shield picker shows for a kit.
std::string ShieldPath(std::string_view colour);
// "Flags/" + the country's upper-case name, e.g. "Flags/BRAZIL".
std::string FlagPath(std::string_view upper_country);

inline constexpr const char* kKeeperTexture = "Textures/player_Keeper_texture";
inline constexpr const char* kBarTexture = "Textures/bar_texture";
inline constexpr const char* kBarStaminaTexture = "Textures/bar_stamina_texture";
inline constexpr const char* kBallTexture = "Textures/ball_texture";
inline constexpr const char* kShadowTexture = "Textures/ball_shadow_texture";
inline constexpr const char* kWhiteTexture = "Textures/white";
inline constexpr const char* kNetTexture = "Textures/net_texture";
inline constexpr const char* kBoardsTexture = "Textures/boards_texture";
inline constexpr const char* kStandsTexture = "Textures/stands_texture";
// The pitch's looks: lengthwise stripes, crosswise stripes, checks.
inline constexpr std::array<const char*, 3> kGrassTextures{
    "Textures/grass_stripes", "Textures/grass_bands", "Textures/grass_checks"};
// The grass's two mowing shades; the three grass textures are these in halves of each
// repeat: stripes across u, bands across v, and checks.
inline constexpr kick::Color kGrassLight{0.33f, 0.65f, 0.24f};
inline constexpr kick::Color kGrassDark{0.27f, 0.56f, 0.19f};

inline constexpr const char* kStickBaseSprite = "Sprites/stick_base";
inline constexpr const char* kStickKnobSprite = "Sprites/stick_knob";
// The tutorial's pointer: a gold ring, nothing like the stick's own knob.
inline constexpr const char* kPointerSprite = "Sprites/pointer";
inline constexpr const char* kButtonSprite = "Sprites/button_round";
inline constexpr const char* kPauseSprite = "Sprites/button_pause";
inline constexpr const char* kPanelSprite = "Sprites/hud_panel";

// Bebas Neue, the display font; and DejaVu Sans for body text.
inline constexpr const char* kDisplayFont = "badwolf";
inline constexpr const char* kBodyFont = "Fonts/body";

}  // namespace match_resources

void register_match_resources(kick::Engine& engine);

}  // namespace game
