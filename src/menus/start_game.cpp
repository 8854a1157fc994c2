/*
 * Brings the menu scene up in two steps. First awake opens one screen, picked by the flags in
 * Constants or else the main menu, and then adds the managers that are not there yet. Later start
 * either schedules the naming screen or copies the saved team name and country into Constants.
 */
#include "menus/start_game.h"

#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"

namespace game {

namespace {

struct Manager {
  const char* tag;
  const char* path;
};

// They keep themselves across loads, so coming back to this scene must not add more.
constexpr Manager kManagers[] = {
    {"AdsManager", screens::kAdsManager},
    {"AudioManager", screens::kAudioManager},
    {"MessageSystem", screens::kMessageSystem},
};

}  // namespace

void StartGame::awake() {
  kick::Engine& e = engine();
  // The order decides when several flags are set: the friendly match comes before the
  // championship, and that before the world cup.
  if (Constants::showVsMode) {
    Constants::CurrentMode = progression::kVsMode;
    menus::PlaySfx("Play");
    menus::OpenScreen(e, screens::kVsMode);
  } else if (Constants::showChampionship) {
    Constants::CurrentMode = progression::kChampionship;
    menus::PlaySfx("Play");
    menus::OpenScreen(e, screens::kChampionship);
  } else if (Constants::showWorldCup) {
    Constants::CurrentMode = progression::kWorldCup;
    menus::PlaySfx("Play");
    menus::OpenScreen(e, screens::kWorldCup);
  } else if (!e.find_with_tag(screens::kMainMenuTag, true)) {
    menus::OpenScreen(e, screens::kMainMenu);
  }

  // A manager whose template is not registered is skipped, so the scene also starts without it.
  for (const Manager& m : kManagers)
    if (!e.find_with_tag(m.tag, true) && e.templates().has(m.path)) menus::OpenScreen(e, m.path);

  Constants::scenetoload = 1;
}

void StartGame::start() {
  if (PlayerPrefsManager::StartupTeamNameStatus()) {
    invoke(kNamingDelay, [this] { menus::OpenScreen(engine(), screens::kStartupTeamName); });
    // Until a name is given, the saved name and country are not copied into Constants here.
    return;
  }
  Constants::TeamName = PlayerPrefsManager::TeamName();
  Constants::SelectedCountry = PlayerPrefsManager::SelectedCountry();
  kick::logf("team name: {}, country: {}", Constants::TeamName, Constants::SelectedCountry);
}

}  // namespace game
