#pragma once
// What the tests of the real match scene share: input queued for the next frame, and the
// scene loaded headless with red and blue kits.

#include <functional>
#include <vector>

#include "content/content.h"
#include "content/scenes/match_scene.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "progress/player_prefs_manager.h"

namespace game {

// Feeds queued input actions at the start of the next frame.
class QueuedInput : public kick::InputSource {
 public:
  void poll(kick::Input& input, kick::Engine&) override {
    auto due = std::move(queue);
    queue.clear();
    for (auto& f : due) f(input);
  }
  std::vector<std::function<void(kick::Input&)>> queue;
};

// The match scene in `engine`, fed by `input`, on the kits "Red" and "Blue" from `store`.
inline void LoadMatchScene(kick::Engine& engine, kick::PrefsStore& store, QueuedInput& input) {
  store.set_string(PlayerPrefsManager::kLocalKitKey, "Red");
  store.set_string(PlayerPrefsManager::kVisitKitKey, "Blue");
  kick::log::set_quiet(true);
  engine.set_input_source(&input);
  install_content(engine);
  register_match_scene(engine);
  engine.load_scene_now(match_scene::kSceneIndex);
}

}  // namespace game
