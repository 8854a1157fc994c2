#include "progress/run_state.h"

#include <gtest/gtest.h>

#include "platform/store/prefs_store.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

int resets_seen = 0;
const RunState::Reset kCountResets([] { ++resets_seen; });

// The run's state is one owner: it binds the store for its life and puts every registered
// static, the game globals among them, back at its start, at its reset and at its end.
TEST(RunState, OwnsTheBindingAndResetsEveryRegisteredStatic) {
  auto store = kick::PrefsStore::open_in_memory();
  resets_seen = 0;
  Constants::CurrentMode = 2;
  {
    RunState run(store.get());
    EXPECT_EQ(resets_seen, 1);
    EXPECT_EQ(Constants::CurrentMode, 0);
    EXPECT_EQ(&PlayerPrefsManager::Store(), store.get());

    PlayerPrefsManager::SetTeamName("Kept");
    Constants::TeamName = "Forgotten";
    run.reset();
    EXPECT_EQ(resets_seen, 2);
    EXPECT_TRUE(Constants::TeamName.empty());
    EXPECT_EQ(PlayerPrefsManager::TeamName(), "Kept");  // saved progress carries on
  }
  EXPECT_EQ(resets_seen, 3);
  EXPECT_NE(&PlayerPrefsManager::Store(), store.get());
}

}  // namespace

}  // namespace game
