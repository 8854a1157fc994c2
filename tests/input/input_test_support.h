#pragma once
// Shared bits of the input tests: a preference store of their own, program-start globals,
// an empty axis registry, and a three-step tutorial that can be put at any step.

#include <gtest/gtest.h>

#include <memory>

#include "flow/tutorial.h"
#include "input/virtual_input.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace input_test {

class Globals {
 public:
  Globals() : store_(kick::PrefsStore::open_in_memory()) {
    Constants::reset_for_tests();
    VirtualInput::ClearForTests();
    PlayerPrefsManager::Bind(store_.get());
    kick::log::set_quiet(true);  // set-up complaints of a ball without a match around it
  }
  ~Globals() {
    kick::log::set_quiet(false);
    PlayerPrefsManager::Bind(nullptr);
    VirtualInput::ClearForTests();
    Constants::reset_for_tests();
  }

 private:
  std::unique_ptr<kick::PrefsStore> store_;
};

// The tutorial overlay with its three instructions; started by the first frame.
inline TutorialManager& make_tutorial(kick::Engine& engine) {
  auto batch = engine.batch();
  kick::GameObject& root = engine.create_object("Tutorial");
  auto& tutorial = root.add_component<TutorialManager>();
  for (const char* name : {"pass", "steer", "shoot"})
    tutorial.Instructions.emplace_back(&engine.create_object(name, &root));
  return tutorial;
}

}  // namespace input_test
