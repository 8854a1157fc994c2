/*
 * Binds the store for a run and restores the globals, first those of Constants, then the
 * registered ones in registration order.
 */
#include "progress/run_state.h"

#include <vector>

#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

std::vector<std::function<void()>>& resets() {
  // Being local to the function, the list is built on first use, so registrations during static
  // initialisation work whichever source file runs first.
  static std::vector<std::function<void()>> all;
  return all;
}

}  // namespace

RunState::Reset::Reset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
}

RunState::RunState(kick::PrefsStore* store) {
  PlayerPrefsManager::Bind(store);
  reset();
}

RunState::~RunState() {
  reset();
  PlayerPrefsManager::Bind(nullptr);
}

void RunState::reset() {
  Constants::reset();
  for (const auto& reset : resets()) reset();
}

}  // namespace game
