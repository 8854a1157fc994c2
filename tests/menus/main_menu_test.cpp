/*
 * Checks the main menu's handler: cup percentages, the choice of a cup, the stored switches and
 * difficulty, and the quit prompt. A test first puts progress in the store, then calls Open to
 * build a menu by hand, and steps a frame so that the handler can read that progress. Buttons are
 * pressed by calling the handler's methods, while the back key goes through scripted input.
 * Outcomes are read from the components, from PlayerPrefsManager and from the event log, with one
 * more step wherever a screen opens or closes.
 */
#include "menus/main_menu_handler.h"
#include "menus_fixture.h"
#include "platform/input/scripted_input.h"
#include "platform/render/render_data.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/difficulty.h"
#include "progress/progression.h"

namespace game {

namespace menus_test {
namespace {

class MainMenu : public MenusTest {
 protected:
  // The managers get a frame of their own, so they are running before a test opens a menu.
  MainMenu() {
    AddManagers();
    engine.step_frame();
  }
  // A main menu with its labels, bars, the world-cup entry and the two switches.
  MainMenuHandler& Open() {
    // The batch lasts until Open returns, by which time every field of the handler is filled in;
    // callers then step a frame before they look at the labels.
    auto batch = engine.batch();
    kick::GameObject& root = engine.create_object("MainMenu");
    root.set_tag(screens::kMainMenuTag);
    auto& m = root.add_component<MainMenuHandler>();
    m.NextMenu = "VsMode";
    m.championPercent = &engine.create_object("cup %", &root).add_component<kick::Text>();
    m.WorldCupPercent = &engine.create_object("world %", &root).add_component<kick::Text>();
    m.ChampionSlider = &engine.create_object("cup bar", &root).add_component<kick::Image>();
    kick::GameObject& entry = engine.create_object("world entry", &root);
    world_entry = &entry.add_component<kick::Image>();
    // Starts half grey so that a test can tell an entry left alone (0.5) from one lit by a won
    // championship (1.0).
    world_entry->color = {0.5f, 0.5f, 0.5f, 1};
    m.WorldCupSlider = &engine.create_object("world bar", &entry).add_component<kick::Image>();
    m.musicOnSprite = std::make_shared<kick::Sprite>();
    m.musicOffSprite = std::make_shared<kick::Sprite>();
    m.musicButton = &engine.create_object("music", &root);
    m.musicButton->add_component<kick::Image>();
    m.sfxButton = &engine.create_object("sfx", &root);
    m.difficultyButton = &engine.create_object("difficulty", &root);
    m.difficultyLabel = &m.difficultyButton->add_component<kick::Text>();
    // A function that builds the prompt on demand, so the menu can open a new one after an earlier
    // one was cancelled.
    m.QuitMenu = [](kick::Engine& e) -> kick::GameObject& {
      auto& prompt = e.create_object("QuitMenu");
      prompt.add_component<QuitMenuHandler>();
      return prompt;
    };
    return m;
  }
  // The unlock count is kept per mode and SetUnlockLevels takes no mode, so CurrentMode has to be
  // set first. The mode stays at the last one set.
  void Cup(int mode, int unlocked) {
    Constants::CurrentMode = mode;
    PlayerPrefsManager::SetUnlockLevels(unlocked);
  }
  kick::Image* world_entry = nullptr;
};

TEST_F(MainMenu, FreshInstallShowsNothingWonAndRefusesTheWorldCup) {
  MainMenuHandler& m = Open();
  engine.step_frame();
  EXPECT_EQ(m.championPercent->text, "0%");
  EXPECT_EQ(m.WorldCupPercent->text, "0%");
  EXPECT_FLOAT_EQ(m.ChampionSlider->fill_amount, 0);
  EXPECT_EQ(world_entry->color.r, 0.5f);
  EXPECT_EQ(Count(Sounds(), "MusicPlay"), 1);
  // With no championship won the choice only logs a message: the menu is still there after the
  // step.
  m.WorldCup();
  engine.step_frame();
  EXPECT_EQ(Messages(), std::vector<std::string>{"First win a Champion Trophy"});
  EXPECT_TRUE(engine.find("MainMenu"));
  EXPECT_EQ(Constants::CurrentMode, progression::kWorldCup);  // as the reading left it
}

TEST_F(MainMenu, AWonChampionshipOpensTheWorldCup) {
  Cup(progression::kChampionship, 8);
  Cup(progression::kWorldCup, 3);
  MainMenuHandler& m = Open();
  engine.step_frame();
  EXPECT_EQ(m.championPercent->text, "100%");
  // Three of eight levels is 37.5 percent, and the label drops the fraction.
  EXPECT_EQ(m.WorldCupPercent->text, "37%");
  EXPECT_EQ(world_entry->color.r, 1.0f);
  m.WorldCup();
  m.ChampionShip();  // a second choice in the same frame changes nothing
  engine.step_frame();
  EXPECT_EQ(Count(Screens(), screens::kWorldCup), 1);
  EXPECT_EQ(Count(Screens(), screens::kChampionship), 0);
  EXPECT_EQ(Constants::CurrentMode, progression::kWorldCup);
  EXPECT_FALSE(engine.find("MainMenu"));
}

TEST_F(MainMenu, TheSwitchesAreStoredAndTheDropDownKeepsItsState) {
  MainMenuHandler& m = Open();
  engine.step_frame();
  EXPECT_FALSE(m.musicButton->active_self());  // the drop-down starts closed
  m.MusicButton();
  // A stored 1 means the music is off. The fallback given to GetInt is the opposite of the
  // expected value, here and below, so a key that was not written fails the check.
  EXPECT_EQ(PlayerPrefsManager::GetInt("MusicStatus", 0), 1);
  EXPECT_EQ(m.musicButton->get_component<kick::Image>()->sprite, m.musicOffSprite);
  m.MusicButton();
  EXPECT_EQ(PlayerPrefsManager::GetInt("MusicStatus", 1), 0);
  m.SettingDropDownButton();
  EXPECT_TRUE(m.musicButton->active_self());
  EXPECT_TRUE(MainMenuHandler::DropDownOpen);

  // DropDownOpen is static and outlives the menu object, which is why the second menu starts with
  // its drop-down open.
  engine.destroy(m.game_object());
  MainMenuHandler& next = Open();
  engine.step_frame();
  EXPECT_TRUE(next.musicButton->active_self());  // still open for the next menu
  next.SettingDropDownButton();
  EXPECT_FALSE(next.musicButton->active_self());
}

// The difficulty sits in the drop-down with the switches, goes round the three settings
// and is stored for the matches that follow.
TEST_F(MainMenu, TheDifficultyGoesRoundAndIsStored) {
  MainMenuHandler& m = Open();
  engine.step_frame();
  EXPECT_FALSE(m.difficultyButton->active_self());
  m.SettingDropDownButton();
  EXPECT_TRUE(m.difficultyButton->active_self());
  EXPECT_EQ(m.difficultyLabel->text, "NORMAL");  // a fresh store plays Normal
  // Three presses make one full turn from Normal, so the last entry also proves that the round
  // closes.
  const std::pair<Difficulty, const char*> round[] = {
      {Difficulty::Hard, "HARD"}, {Difficulty::Easy, "EASY"}, {Difficulty::Normal, "NORMAL"}};
  for (const auto& [stored, caption] : round) {
    m.DifficultyButton();
    EXPECT_EQ(PlayerPrefsManager::GetDifficulty(), stored);
    EXPECT_EQ(m.difficultyLabel->text, caption);
  }
  // Changed in the store behind the open menu, so only a menu that reads the store when it opens
  // can show EASY.
  PlayerPrefsManager::SetDifficulty(Difficulty::Easy);
  engine.destroy(m.game_object());
  MainMenuHandler& next = Open();
  engine.step_frame();
  EXPECT_EQ(next.difficultyLabel->text, "EASY");  // read back when the menu opens
  EXPECT_TRUE(next.difficultyButton->active_self());
}

TEST_F(MainMenu, TheBackKeyOpensOneQuitPromptAtATime) {
  Open();
  engine.step_frame();
  // Prompts carry no tag of their own, so they are counted by name among the untagged objects;
  // each comparison adds 0 or 1.
  auto prompts = [&] {
    int n = 0;
    for (auto* o : engine.find_all_with_tag("Untagged")) n += o->name() == screens::kQuitMenuCopy;
    return n;
  };
  kick::ScriptedInput keys;
  const int64_t now = engine.time().scene_frame();
  // The release between the two presses makes the second a new key press and not a held key. Four
  // frames cover all three steps of the script.
  keys.at(now + 1, [](kick::Input& in) { in.press(kick::Key::Escape); })
      .at(now + 2, [](kick::Input& in) { in.release(kick::Key::Escape); })
      .at(now + 3, [](kick::Input& in) { in.press(kick::Key::Escape); });
  engine.set_input_source(&keys);
  engine.run_frames(4);
  // The script is local to this test, so the engine must let go of it before it goes out of scope.
  engine.set_input_source(nullptr);
  EXPECT_EQ(prompts(), 1);

  // Cancelling removes the prompt by the next step and must not ask the engine to quit.
  engine.find(screens::kQuitMenuCopy)->get_component<QuitMenuHandler>()->CancelButton();
  engine.step_frame();
  EXPECT_EQ(prompts(), 0);
  EXPECT_FALSE(engine.quit_requested());
}

// Needs no managers or screens, so it uses a bare engine of its own in place of the fixture. The
// run is declared before the engine and so outlives it.
TEST(QuitPrompt, QuitEndsTheRun) {
  FreshRun run;
  kick::Engine engine;
  QuitMenuHandler* quit = nullptr;
  {
    auto batch = engine.batch();
    quit = &engine.create_object("QuitMenu").add_component<QuitMenuHandler>();
  }
  engine.step_frame();
  quit->QuitButton();
  EXPECT_TRUE(engine.quit_requested());
}

}  // namespace
}  // namespace menus_test

}  // namespace game
