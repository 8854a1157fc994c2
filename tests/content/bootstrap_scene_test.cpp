/*
 * Checks that the start-up scene sets up a match and hands over to it. The scene fills in team
 * names and kits where none are chosen, creates the sound and message managers, and shows the
 * loading screen, after which scene 1 loads. The names are globals and the kits stored
 * preferences, so a test that presets them does so before loading scene 0. Returning to scene 0
 * must reuse the managers.
 */
#include "content/bootstrap_scene.h"

#include "audio/audio_manager.h"
#include "flow/loading.h"
#include "flow_fixture.h"
#include "menus/info_popup.h"

namespace {

struct BootstrapTest : FlowTest {
  int matches = 0;
  void SetUp() override {
    FlowTest::SetUp();
    register_bootstrap_scene(engine);
    engine.register_scene(1, [this](kick::Engine& e) {
      ++matches;
      e.create_object("Pitch");
    });
  }
  size_t tagged(const char* tag) const { return engine.find_all_with_tag(tag, true).size(); }
};

TEST_F(BootstrapTest, FreshStartFillsTheMatchGlobalsAndReachesTheMatch) {
  engine.load_scene_now(0);
  engine.step_frame();
  EXPECT_EQ(Constants::TeamName, "My Team");
  EXPECT_EQ(Constants::Opponent, "BRAZIL");
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Blue");
  EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Yellow");  // Brazil plays in yellow
  EXPECT_EQ(Constants::scenetoload, 1);
  EXPECT_EQ(tagged("AudioManager"), 1u);
  EXPECT_EQ(tagged("MessageSystem"), 1u);
  EXPECT_TRUE(AudioManager::Instance);
  EXPECT_TRUE(InfoPopup::instance);
  EXPECT_EQ(screens("Menu/Loading"), 1);

  seconds(3.1);
  EXPECT_EQ(engine.scene_index(), 1);
  EXPECT_EQ(matches, 1);
  EXPECT_NE(engine.find("Pitch"), nullptr);
  EXPECT_EQ(tagged("AudioManager"), 1u);
  EXPECT_EQ(tagged("MessageSystem"), 1u);
}

TEST_F(BootstrapTest, KeepsWhatIsAlreadyChosen) {
  Constants::TeamName = "Lions";
  Constants::Opponent = "Spain";
  PlayerPrefsManager::SetString("Local", "White");
  PlayerPrefsManager::SetString("Visit", "Yellow");
  engine.load_scene_now(0);
  engine.step_frame();
  EXPECT_EQ(Constants::TeamName, "Lions");
  EXPECT_EQ(Constants::Opponent, "Spain");
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "White");
  EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Yellow");
}

TEST_F(BootstrapTest, ComingBackDoesNotAddManagers) {
  engine.load_scene_now(0);
  seconds(3.1);
  ASSERT_EQ(engine.scene_index(), 1);
  engine.load_scene_now(0);
  engine.step_frame();
  EXPECT_EQ(tagged("AudioManager"), 1u);
  EXPECT_EQ(tagged("MessageSystem"), 1u);
  EXPECT_EQ(screens("Menu/AudioManager"), 1);
  EXPECT_EQ(screens("Menu/MessageSystem"), 1);
  seconds(3.1);
  // The second visit has to lead on to the match again, even though the managers already exist.
  EXPECT_EQ(matches, 2);
}

}  // namespace
