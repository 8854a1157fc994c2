/*
 * Sets up a match without the menus. Loading scene 0 creates one object whose start() fills in the
 * mode, level, teams, flags and kits that are still missing, makes sure the managers exist, and
 * hands over to the loading screen. Choices already made or stored are kept.
 */
#include "app/quick_match.h"

#include <algorithm>
#include <string>

#include "content/art/match_resources.h"
#include "menus/screens.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"

using namespace game;

namespace kick::app {
namespace {

struct Manager {
  const char* tag;
  const char* path;
};

constexpr Manager kManagers[] = {
    {"AudioManager", screens::kAudioManager},
    {"MessageSystem", screens::kMessageSystem},
};

class QuickMatchStart : public Behaviour {
 public:
  void start() override {
    // Comes first because the unlock count and the level chosen next belong to the current mode.
    Constants::CurrentMode = mode;
    if (progression::IsCupMode(mode))
      progression::SelectLevel(
          std::min(PlayerPrefsManager::GetUnlockLevels(), progression::kLastLevel));
    if (Constants::TeamName.empty()) Constants::TeamName = PlayerPrefsManager::TeamName();
    if (Constants::Opponent.empty()) Constants::Opponent = kQuickOpponent;
    auto flag = [&](std::string_view country) {
      return engine().resources().load<Sprite>(match_resources::FlagPath(country));
    };
    if (!Constants::SelectedSprite) Constants::SelectedSprite = flag(kQuickLocalFlag);
    // Follows the opponent's name, so it has to come after the default above; the local flag is
    // fixed.
    if (!Constants::OppositeSprite) Constants::OppositeSprite = flag(Constants::Opponent);
    {
      PlayerPrefsManager::Transaction kits;
      if (!PlayerPrefsManager::HasKey(PlayerPrefsManager::kLocalKitKey))
        PlayerPrefsManager::SetString(PlayerPrefsManager::kLocalKitKey, kQuickLocalKit);
      if (!PlayerPrefsManager::HasKey(PlayerPrefsManager::kVisitKitKey))
        PlayerPrefsManager::SetString(PlayerPrefsManager::kVisitKitKey, kQuickVisitKit);
    }
    // Looked up by tag first, so a second visit to scene 0 does not create them twice.
    for (const Manager& m : kManagers)
      if (!engine().find_with_tag(m.tag, true)) engine().templates().instantiate(m.path);
    // Set before the loading screen exists, so that the target is there whenever its code first
    // reads it.
    Constants::scenetoload = 1;
    engine().templates().instantiate(screens::kLoading);
  }

  int mode = 0;  // as Constants::CurrentMode
};

}  // namespace

void register_quick_match_start(Engine& engine, int mode) {
  // `mode` is captured by value, as the scene is built after this function returns.
  engine.register_scene(0, [mode](Engine& e) {
    e.create_object("QuickMatch").add_component<QuickMatchStart>().mode = mode;
  });
}

}  // namespace kick::app
