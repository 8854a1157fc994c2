#include "app/quick_match.h"

#include <string>

#include "content/match_resources.h"
#include "menus/screens.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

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
    if (Constants::TeamName.empty()) Constants::TeamName = PlayerPrefsManager::TeamName();
    if (Constants::Opponent.empty()) Constants::Opponent = kQuickOpponent;
    auto flag = [&](std::string_view country) {
      return engine().resources().load<Sprite>(match_resources::FlagPath(country));
    };
    if (!Constants::SelectedSprite) Constants::SelectedSprite = flag(kQuickLocalFlag);
    if (!Constants::OppositeSprite) Constants::OppositeSprite = flag(Constants::Opponent);
    {
      PlayerPrefsManager::Transaction kits;
      if (!PlayerPrefsManager::HasKey(PlayerPrefsManager::kLocalKitKey))
        PlayerPrefsManager::SetString(PlayerPrefsManager::kLocalKitKey, kQuickLocalKit);
      if (!PlayerPrefsManager::HasKey(PlayerPrefsManager::kVisitKitKey))
        PlayerPrefsManager::SetString(PlayerPrefsManager::kVisitKitKey, kQuickVisitKit);
    }
    for (const Manager& m : kManagers)
      if (!engine().find_with_tag(m.tag, true)) engine().templates().instantiate(m.path);
    Constants::scenetoload = 1;
    engine().templates().instantiate(screens::kLoading);
  }
};

}  // namespace

void register_quick_match_start(Engine& engine) {
  engine.register_scene(0, [](Engine& e) {
    e.create_object("QuickMatch").add_component<QuickMatchStart>();
  });
}

}  // namespace kick::app
