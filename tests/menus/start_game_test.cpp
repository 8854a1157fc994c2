/*
 * Drives the startup flow of the menus: what the menu scene opens first, the screen that asks for
 * a team name and the screen that asks for a country. The fixtures build their objects inside a
 * batch, so a component's fields are set before its creation step runs. The tests then press
 * buttons by calling the handlers, move time on with Seconds, and read the outcome from the
 * recorded events, the stored preferences and Constants. Constants is static and outlives a start,
 * so a test that starts twice resets it or builds on what the first start left.
 */
#include "menus/start_game.h"

#include "menus/startup_choose_team.h"
#include "menus/startup_team_name.h"
#include "menus_fixture.h"
#include "platform/ui/input_field.h"
#include "platform/ui/screen_animator.h"
#include "progress/progression.h"

namespace game {

namespace menus_test {
namespace {

class StartUp : public MenusTest {
 protected:
  // The batch closes when this returns, and the creation step of StartGame runs then; its start
  // step waits for the next frame.
  void Start() {
    auto batch = engine.batch();
    engine.create_object("StartGame").add_component<StartGame>();
  }
};

// After a match the menu scene opens the mode just played, with its sound; otherwise the
// main menu, once; the managers are made once; the next load is the match.
TEST_F(StartUp, OpensTheModeJustPlayedOrTheMainMenu) {
  struct Case {
    bool vs, cup, world;
    const char* screen;
    int mode;
    bool play_sound;
  } cases[] = {
      {true, false, false, screens::kVsMode, progression::kVsMode, true},
      {false, true, false, screens::kChampionship, progression::kChampionship, true},
      {false, false, true, screens::kWorldCup, progression::kWorldCup, true},
      {false, false, false, screens::kMainMenu, 7, false},  // the mode is left as it is
  };
  AddManagers();  // the sound of a return needs the audio manager, as after a first run
  engine.step_frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // scenetoload is static, so without the reset the 1 expected below could be left over from the
    // row before.
    Constants::reset();
    events.clear();
    Constants::CurrentMode = 7;
    Constants::showVsMode = c.vs;
    Constants::showChampionship = c.cup;
    Constants::showWorldCup = c.world;
    Start();
    engine.step_frame();
    EXPECT_EQ(Screens(), std::vector<std::string>{c.screen});
    EXPECT_EQ(Constants::CurrentMode, c.mode);
    EXPECT_EQ(Count(Sounds(), "Play"), c.play_sound ? 1 : 0);
    EXPECT_EQ(Constants::scenetoload, 1);
    EXPECT_EQ(Constants::showVsMode, c.vs);  // the next match start clears them
    // Objects with a tag of their own stay, so this clears the StartGame object and plain screens
    // but not a main menu, which the next line takes.
    for (auto* o : engine.find_all_with_tag("Untagged", true)) engine.destroy(*o);
    for (auto* o : engine.find_all_with_tag(screens::kMainMenuTag, true)) engine.destroy(*o);
    // Destroying only marks an object; this frame frees what was marked before the next row
    // starts.
    engine.step_frame();
  }
}

TEST_F(StartUp, ManagersAndTheMainMenuExistOnce) {
  Start();
  engine.step_frame();
  Start();  // the menu scene again
  engine.step_frame();
  // Inactive objects are counted too, so a hidden duplicate would also fail this.
  EXPECT_EQ(engine.find_all_with_tag("AudioManager", true).size(), 1u);
  EXPECT_EQ(engine.find_all_with_tag("MessageSystem", true).size(), 1u);
  EXPECT_EQ(engine.find_all_with_tag(screens::kMainMenuTag, true).size(), 1u);
  // The events are not cleared between the two starts, so the count covers both.
  EXPECT_EQ(Count(Screens(), screens::kMainMenu), 1);
}

TEST_F(StartUp, FirstRunsAskForTheNameAfterAMomentLaterOnesLoadIt) {
  Start();
  engine.step_frame();
  Seconds(StartGame::kNamingDelay - 0.1);
  EXPECT_EQ(Count(Screens(), screens::kStartupTeamName), 0);
  // The waits add up to 0.05 s past the delay, so the screen must open between 0.1 s before it and
  // 0.05 s after it.
  Seconds(0.15);
  EXPECT_EQ(Count(Screens(), screens::kStartupTeamName), 1);
  EXPECT_EQ(Constants::TeamName, "");

  // A stored name with the status switched off is what makes the next start a later run.
  PlayerPrefsManager::SetTeamName("Los Niños");
  PlayerPrefsManager::SetStartupTeamNameStatus(false);
  events.clear();
  Start();
  Seconds(1);
  EXPECT_EQ(Count(Screens(), screens::kStartupTeamName), 0);
  EXPECT_EQ(Constants::TeamName, "Los Niños");
}

// The naming screen: refuses nothing but the empty text, stores what was typed as it is,
// and takes one OK only.
class Naming : public MenusTest {
 protected:
  // The managers come first, outside the batch; the screen's three fields are then filled before
  // its creation step, which runs as the constructor ends.
  Naming() {
    AddManagers();
    auto batch = engine.batch();
    kick::GameObject& root = engine.create_object("StartupTeamName");
    screen = &root.add_component<StartupTeamName>();
    animator = &root.add_component<kick::ScreenAnimator>();
    screen->MenuAnimator = animator;
    screen->MenuEm = animator;
    field = &engine.create_object("Field", &root).add_component<kick::InputField>();
    screen->txtName = field;
  }
  // The engine owns what these point to, so they must not be used once the screen has closed.
  StartupTeamName* screen = nullptr;
  kick::ScreenAnimator* animator = nullptr;
  kick::InputField* field = nullptr;
};

TEST_F(Naming, AnEmptyNameIsRefusedAndTheScreenStays) {
  engine.step_frame();
  screen->OkButton();
  Seconds(1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Error"});
  EXPECT_TRUE(engine.find("StartupTeamName"));
  EXPECT_TRUE(PlayerPrefsManager::StartupTeamNameStatus());
  EXPECT_FALSE(animator->hiding());
}

TEST_F(Naming, ANameOfSpacesIsStoredAsTypedAndOneOkCounts) {
  engine.step_frame();
  field->set_text("   ");
  screen->OkButton();
  screen->OkButton();  // a second press while it closes
  // No time has passed since the press: the name is stored by OkButton itself, not when the screen
  // closes.
  EXPECT_EQ(PlayerPrefsManager::TeamName(), "   ");
  EXPECT_FALSE(PlayerPrefsManager::StartupTeamNameStatus());
  // One sound for two presses shows that the second was ignored.
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Play"});
  EXPECT_EQ(Constants::TeamName, "");  // the screens that show it read the store
  Seconds(StartupTeamName::kCloseDelay - 0.1);
  EXPECT_TRUE(engine.find("StartupTeamName"));
  // From 0.1 s before the delay to 0.1 s after it, so the close is pinned to that window.
  Seconds(0.2);
  EXPECT_FALSE(engine.find("StartupTeamName"));
}

class CountryChoice : public MenusTest {
 protected:
  CountryChoice() {
    AddManagers();
    // The status is kept per mode, so the mode must be set before the screen exists.
    Constants::CurrentMode = progression::kChampionship;
    auto batch = engine.batch();
    kick::GameObject& root = engine.create_object("StartupChooseTeam");
    screen = &root.add_component<StartupChooseTeam>();
    screen->MenuAnimator = &root.add_component<kick::ScreenAnimator>();
  }
  StartupChooseTeam* screen = nullptr;
};

TEST_F(CountryChoice, NothingPickedIsRefusedWithThePopup) {
  engine.step_frame();
  screen->SelectButton();
  engine.step_frame();
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Error"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please choose Team first"});
  EXPECT_TRUE(PlayerPrefsManager::StartupChooseTeamStatus());
}

TEST_F(CountryChoice, TheLastPickIsStoredForTheModeAndTheScreenGoes) {
  engine.step_frame();
  screen->ChooseTeam("ENGLAND");
  // A second pick replaces the first without an error, and SelectButton stores what was picked
  // last.
  screen->ChooseTeam("SPAIN");
  screen->SelectButton();
  EXPECT_EQ(PlayerPrefsManager::SelectedCountry(), "SPAIN");
  EXPECT_EQ(Constants::SelectedCountry, "SPAIN");
  EXPECT_FALSE(PlayerPrefsManager::StartupChooseTeamStatus());
  Constants::CurrentMode = progression::kWorldCup;
  EXPECT_TRUE(PlayerPrefsManager::StartupChooseTeamStatus());  // each cup asks once
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"DefaultButtonSfx", "DefaultButtonSfx", "Play"}));
  Seconds(StartupChooseTeam::kCloseDelay + 0.1);
  EXPECT_FALSE(engine.find("StartupChooseTeam"));
}

}  // namespace
}  // namespace menus_test

}  // namespace game
