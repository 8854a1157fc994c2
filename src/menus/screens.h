#pragma once

namespace game {
// The screens' resources paths and the tags the menus look them up by.

namespace screens {
inline constexpr const char* kMainMenu = "Menu/MainMenu";
inline constexpr const char* kMainMenuTag = "MainMenu";
inline constexpr const char* kVsMode = "Menu/VsMode";
inline constexpr const char* kChampionship = "Menu/ChampionShip";
inline constexpr const char* kWorldCup = "Menu/WorldCup";
inline constexpr const char* kStartupTeamName = "Menu/StartupTeamName";
inline constexpr const char* kStartupChooseTeam = "Menu/StartupChooseTeam";
inline constexpr const char* kLoading = "Menu/Loading";
inline constexpr const char* kLoadingRoot = "Loading";  // the loading screen's root object
inline constexpr const char* kAudioManager = "Menu/AudioManager";
inline constexpr const char* kAdsManager = "Menu/AdsManager";
inline constexpr const char* kMessageSystem = "Menu/MessageSystem";
inline constexpr const char* kMenuPrefix = "Menu/";  // + a screen's name from a setting
// The quit prompt's copy carries this name, so a second press opens no second one.
inline constexpr const char* kQuitMenuCopy = "QuitMenu(Clone)";
}  // namespace screens

}  // namespace game
