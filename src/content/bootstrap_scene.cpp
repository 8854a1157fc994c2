#include "content/bootstrap_scene.h"

#include "platform/core/engine.h"
#include "platform/render/render_data.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace {

struct Manager {
  const char* tag;
  const char* path;
};

// The ads manager joins this list once it exists.
constexpr Manager kManagers[] = {
    {"AudioManager", "Menu/AudioManager"},
    {"MessageSystem", "Menu/MessageSystem"},
};

void DefaultKit(std::string_view key, const char* colour) {
  if (!PlayerPrefsManager::HasKey(key)) PlayerPrefsManager::SetString(key, colour);
}

}  // namespace

void BootstrapStart::start() {
  if (Constants::TeamName.empty()) Constants::TeamName = PlayerPrefsManager::TeamName();
  if (Constants::Opponent.empty()) Constants::Opponent = kDefaultOpponent;
  // The HUD and the result screen show the two flags.
  auto flag = [&](std::string_view country) {
    return engine().resources().load<kick::Sprite>("Flags/" + std::string(country));
  };
  if (!Constants::SelectedSprite) Constants::SelectedSprite = flag(kDefaultLocalFlag);
  if (!Constants::OppositeSprite) Constants::OppositeSprite = flag(Constants::Opponent);
  DefaultKit(PlayerPrefsManager::kLocalKitKey, kDefaultLocalKit);
  DefaultKit(PlayerPrefsManager::kVisitKitKey, kDefaultVisitKit);

  // They keep themselves across loads, so coming back to this scene must not add more.
  for (const Manager& m : kManagers)
    if (!engine().find_with_tag(m.tag, true)) engine().templates().instantiate(m.path);

  Constants::scenetoload = 1;
  engine().templates().instantiate("Menu/Loading");
}

void register_bootstrap_scene(kick::Engine& engine) {
  engine.register_scene(0, [](kick::Engine& e) {
    auto& o = e.create_object("Bootstrap");
    o.add_component<BootstrapStart>();
  });
}
