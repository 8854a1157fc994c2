#pragma once
// The game's effects, its two music loops and the crowd, synthesised on their first load as
// "Audio/" + name. Effects start and end in silence; the loops have no seam.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kick {
class Engine;
}

namespace game {

namespace sound_bank {

inline constexpr std::array<std::string_view, 14> kNames{
    "Music", "MusicPlay",        "Whistle", "Goal",          "Pass",  "Kick",         "Slide",
    "Fail",  "DefaultButtonSfx", "Play",    "PlayButtonSfx", "Error", "Notification", "Crowd"};
// The two music loops among kNames.
inline constexpr std::array<std::string_view, 2> kMusic{"Music", "MusicPlay"};
// The crowd's murmur: a seamless loop too, played by the match scene itself rather than
// through the audio manager's list.
inline constexpr std::array<std::string_view, 1> kAmbience{"Crowd"};

// Whether the bank makes `name` (the part after "Audio/").
bool provides(std::string_view name);
// 16-bit mono samples at synth::kSampleRate; empty for a name the bank does not make.
std::vector<int16_t> render(std::string_view name);

}  // namespace sound_bank

// Providers for "Audio/" + every name of the bank; the resources cache what they make.
void register_sounds(kick::Engine& engine);

}  // namespace game
