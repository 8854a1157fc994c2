#pragma once
// Each test starts like a fresh run of the game: program-start globals, no static instances
// or registered axes left by an earlier test, and saved progress in a store of its own
// (in memory unless the test gives one). Declare it before the engine, so the store stays
// bound while the engine's objects are destroyed.

#include <memory>

#include "platform/store/prefs_store.h"
#include "progress/run_state.h"

namespace game {

class FreshRun {
 public:
  FreshRun() : FreshRun(kick::PrefsStore::open_in_memory()) {}
  explicit FreshRun(std::unique_ptr<kick::PrefsStore> store)
      : store_(std::move(store)), state_(store_.get()) {}

  kick::PrefsStore& store() { return *store_; }
  RunState& state() { return state_; }

 private:
  std::unique_ptr<kick::PrefsStore> store_;
  RunState state_;
};

}  // namespace game
