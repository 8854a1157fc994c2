// The friendly match's team pickers, the cups' level screens and the shield picker.

#include <memory>

#include "menus/level_selection.h"
#include "menus/mode_selection.h"
#include "menus/team_choice.h"
#include "menus_fixture.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/progression.h"

namespace game {

namespace menus_test {
namespace {

// The sprite has a name and nothing else, since the name is what the pickers read and what the
// tests compare.
std::shared_ptr<kick::Sprite> Flag(const char* name) {
  auto s = std::make_shared<kick::Sprite>();
  s->name = name;
  return s;
}

// Puts cards in the path of a picker's ray and checks what the picker stores. The ray leaves z -10
// along the z axis, so a card at x 0 is hit and one moved aside is missed.
class Pickers : public MenusTest {
 protected:
  // A card under the ray (or off it), its first child carrying the flag.
  kick::GameObject& Card(const char* flag, float z) {
    auto batch = engine.batch();
    kick::GameObject& card = engine.create_object(std::string("card ") + flag);
    card.transform().set_position({0, 0, z});
    // Two units wide, so it reaches one unit to each side of the ray.
    card.add_component<kick::BoxCollider>().set_size({2, 2, 2});
    engine.create_object("flag", &card).add_component<kick::Image>().sprite = Flag(flag);
    return card;
  }
  // Builds one side of the friendly screen: a root, a side below it, and under that the ray's
  // origin, the picker and the team image. With users true the picker writes the player's team,
  // otherwise the opponent's.
  ModeSelection& Picker(bool users) {
    auto batch = engine.batch();
    kick::GameObject& root = engine.create_object("VsMode");
    kick::GameObject& side = engine.create_object("side", &root);
    kick::GameObject& ray = engine.create_object("ray", &side);
    ray.transform().set_position({0, 0, -10});
    auto& p = engine.create_object("picker", &side).add_component<ModeSelection>();
    p.RayCastPoint = &ray;
    p.isPlayerTeam = users;
    p.PreviousMenu = "MainMenu";
    kick::GameObject& team = engine.create_object("team", &side);
    p.Team = &team.add_component<kick::Image>();
    // Each call points label at the newest picker's text, so a test with two pickers can read only
    // the second.
    label = &engine.create_object("name", &team).add_component<kick::Text>();
    return p;
  }
  kick::Text* label = nullptr;
};

// What lies under the ray is the side's choice, every frame; a name outside the team table
// names the side but leaves its kit.
TEST_F(Pickers, TheCardUnderTheRayIsTheSidesChoice) {
  // Stored beforehand with a kit that is not Brazil's, so finding Yellow later proves that the
  // picker wrote it.
  PlayerPrefsManager::SetString("Local", "Black");
  ModeSelection& mine = Picker(true);
  kick::GameObject& card = Card("Brazil", 5);
  engine.run_frames(2);
  // The shown and stored names are upper case, while the sprite keeps its own spelling.
  EXPECT_EQ(label->text, "BRAZIL");
  EXPECT_EQ(Constants::TeamName, "BRAZIL");
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Yellow");
  EXPECT_EQ(Constants::SelectedSprite->name, "Brazil");
  EXPECT_EQ(mine.Team->sprite->name, "Brazil");

  // Removed first, so that the new card is the only one the ray can meet.
  engine.destroy(card);
  Card("Atlantis", 5);
  engine.run_frames(2);
  EXPECT_EQ(Constants::TeamName, "ATLANTIS");
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Yellow");
}

TEST_F(Pickers, TheOpponentsPickerWritesTheVisitorsAndNoCardKeepsTheChoice) {
  Picker(false);
  kick::GameObject& card = Card("Uruguay", 5);
  engine.run_frames(2);
  // The same steps as for the player's side, but the results land in Opponent and under "Visit" in
  // place of TeamName and "Local".
  EXPECT_EQ(Constants::Opponent, "URUGUAY");
  EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Blue");
  card.transform().set_position({50, 0, 5});  // off the ray
  engine.run_frames(2);
  EXPECT_EQ(Constants::Opponent, "URUGUAY");
}

TEST_F(Pickers, StartGoesToTheMatchAsAFriendlyAndBackToTheNamedScreen) {
  ModeSelection& p = Picker(true);
  engine.step_frame();
  // Set to another mode on purpose, so the check below shows that the start itself switches to the
  // friendly mode.
  Constants::CurrentMode = progression::kChampionship;
  p.SelectButton();
  // The second press in the same frame must not open a second loading screen.
  p.SelectButton();
  engine.step_frame();
  EXPECT_EQ(Constants::CurrentMode, progression::kVsMode);
  EXPECT_EQ(Constants::scenetoload, 1);
  EXPECT_EQ(Count(Screens(), screens::kLoading), 1);
  EXPECT_TRUE(engine.find("VsMode"));  // only the picker goes; the load takes the rest

  // A second picker is needed because the start removed the first one.
  ModeSelection& q = Picker(true);
  engine.step_frame();
  q.BackButton();
  engine.step_frame();
  EXPECT_EQ(Count(Screens(), screens::kMainMenu), 1);
}

// A cup's level screen with eight level buttons; each has two looks of six parts.
class Levels : public MenusTest {
 protected:
  Levels() { AddManagers(); }
  // The mode is set before the component exists, because the screen reads its progress for the
  // current mode. The batch then holds until the buttons are all in place.
  LevelSelection& Open(int mode) {
    Constants::CurrentMode = mode;
    auto batch = engine.batch();
    kick::GameObject& root = engine.create_object("ChampionShip");
    auto& s = root.add_component<LevelSelection>();
    s.PreviousMenu = "MainMenu";
    // Flags follow the order of the team table, so an index into this list is also an index into
    // the table.
    for (const auto& team : progression::kNationalTeams)
      s.CountryList.push_back(Flag(std::string(team.title).c_str()));
    s.LevelHighlighter = &engine.create_object("frame", &root);
    const char* opponents[] = {"Uruguay", "Belgium",   "England", "Portugal",
                               "Spain",   "Argentina", "France",  "Brazil"};
    for (int i = 0; i < 8; ++i) {
      kick::GameObject& button = engine.create_object(std::to_string(i), &root);
      // LookPart finds looks and parts by number, so the order of creation matters: normal before
      // selected, then my flag, the versus sign, their flag, lock, round and score.
      for (const char* look_name : {"normal", "selected"}) {
        kick::GameObject& look = engine.create_object(look_name, &button);
        engine.create_object("mine", &look).add_component<kick::Image>();
        engine.create_object("vs", &look);
        auto& op = engine.create_object("theirs", &look).add_component<kick::Image>();
        op.sprite = Flag(opponents[i]);
        op.color = {0.3f, 0.3f, 0.3f, 1};
        engine.create_object("lock", &look);
        engine.create_object("round", &look);
        // The dash marks a look the screen has not touched: an open level without a result shows
        // "0 - 0" instead.
        engine.create_object("score", &look).add_component<kick::Text>().text = "-";
      }
      s.LevelsArray.push_back({&button});
    }
    return s;
  }
  kick::GameObject* Part(LevelSelection& s, int level, int look, int which) {
    return s.LookPart(level, look, which);
  }
  std::string Score(LevelSelection& s, int level, int look) {
    return Part(s, level, look, LevelSelection::kScore)->get_component<kick::Text>()->text;
  }
  // LevelButton takes no argument and works out the level from the event system's selected object,
  // so the selection has to come first.
  void Press(LevelSelection& s, int level) {
    kick::EventSystem::current(engine)->set_selected_object(
        s.LevelsArray[level].LevelParentObj.get());
    s.LevelButton();
  }
};

TEST_F(Levels, AFreshCupOpensLevelZeroAndAsksForTheCountry) {
  LevelSelection& s = Open(progression::kChampionship);
  engine.step_frame();
  EXPECT_EQ(Count(Screens(), screens::kStartupChooseTeam), 1);
  EXPECT_EQ(Constants::CurrentLevel, 0);
  EXPECT_EQ(Score(s, 0, LevelSelection::kSelectedLook), "0 - 0");
  EXPECT_FALSE(Part(s, 0, LevelSelection::kSelectedLook, LevelSelection::kLock)->active_self());
  // With nothing unlocked only level 0 is open, so level 1 keeps its dash and its lock.
  EXPECT_EQ(Score(s, 1, LevelSelection::kNormalLook), "-");  // closed: the template's look
  EXPECT_TRUE(Part(s, 1, LevelSelection::kNormalLook, LevelSelection::kLock)->active_self());
  // The highlight frame is moved by making it a child of the chosen button, so its parent tells
  // which level is selected.
  EXPECT_EQ(s.LevelHighlighter->parent(), s.LevelsArray[0].LevelParentObj.get());
}

TEST_F(Levels, AWonLevelShowsItsScoreAndTheNextOneOpens) {
  // Progress is stored under the current mode, so this line has to come before the setters below.
  Constants::CurrentMode = progression::kChampionship;
  // One unlocked level means level 0 is won and level 1 is open; levels 2 to 7 stay closed.
  PlayerPrefsManager::SetUnlockLevels(1);
  PlayerPrefsManager::SetLevelScoreOfMyTeam(0, 2);
  PlayerPrefsManager::SetLevelScoreOfOpponent(0, 1);
  PlayerPrefsManager::SetSelectedCountry("SPAIN");
  // False means the country has been asked for already, so the team screen must not open again.
  PlayerPrefsManager::SetStartupChooseTeamStatus(false);
  LevelSelection& s = Open(progression::kChampionship);
  engine.step_frame();
  EXPECT_EQ(Count(Screens(), screens::kStartupChooseTeam), 0);
  EXPECT_EQ(Score(s, 0, LevelSelection::kSelectedLook), "2 - 1");
  EXPECT_EQ(Score(s, 1, LevelSelection::kNormalLook), "0 - 0");
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Red");  // Spain
  // Spain's place in the team table, found from the stored upper-case name.
  EXPECT_EQ(s.index, 5);
  EXPECT_EQ(Part(s, 3, LevelSelection::kNormalLook, LevelSelection::kMyFlag)
                ->get_component<kick::Image>()
                ->sprite->name,
            "Spain");

  // Level 3 is beyond the single unlocked one, so the press only logs a message and the current
  // level stays 0.
  Press(s, 3);  // closed
  engine.step_frame();
  EXPECT_EQ(Messages(), std::vector<std::string>{"It is Locked!"});
  EXPECT_EQ(Constants::CurrentLevel, 0);
  Press(s, 1);
  // Checked without a step: the press changes the current level and the store at once.
  EXPECT_EQ(Constants::CurrentLevel, 1);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel(), 1);
  EXPECT_EQ(s.LevelHighlighter->parent(), s.LevelsArray[1].LevelParentObj.get());

  s.StartButton();
  engine.step_frame();
  // Level 1's entry in the opponents list, with the spelling of the flag sprite; the friendly
  // picker stores upper case.
  EXPECT_EQ(Constants::Opponent, "Belgium");
  EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Red");
  EXPECT_EQ(Constants::SelectedSprite->name, "Spain");
  EXPECT_EQ(Constants::scenetoload, 1);
  EXPECT_EQ(Count(Screens(), screens::kLoading), 1);
  // Here the start closes the whole screen, unlike the friendly picker, whose root stays.
  EXPECT_FALSE(engine.find("ChampionShip"));
}

// A completed cup still opens; it works on its final, and a start replays it there.
TEST_F(Levels, ACompletedCupOpensOnItsFinal) {
  Constants::CurrentMode = progression::kChampionship;
  PlayerPrefsManager::SetUnlockLevels(8);
  PlayerPrefsManager::SetCurrentLevel(progression::kCupCompleteLevel);
  PlayerPrefsManager::SetStartupChooseTeamStatus(false);
  LevelSelection& s = Open(progression::kChampionship);
  engine.step_frame();
  // The eight levels are numbered 0 to 7, so the final is 7. The stored level keeps its completed
  // value, and only the working level is brought back into range.
  EXPECT_EQ(Constants::CurrentLevel, 7);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel(), progression::kCupCompleteLevel);
  EXPECT_EQ(s.LevelHighlighter->parent(), s.LevelsArray[7].LevelParentObj.get());
  s.StartButton();
  // The last entry of the opponents list, which belongs to level 7.
  EXPECT_EQ(Constants::Opponent, "Brazil");
}

// Tests the shield picker by real taps: a touch at a screen point has to reach a 2D box through
// the camera, so the positions below and those given to Tap must agree.
class Shields : public MenusTest {
 protected:
  Shields() {
    AddManagers();
    auto batch = engine.batch();
    kick::GameObject& camera = engine.create_object("camera");
    camera.set_tag(kick::Camera::kMainCameraTag);
    camera.transform().set_position({0, 0, -10});
    auto& view = camera.add_component<kick::Camera>();
    view.orthographic = true;
    // The orthographic size is half the view's height, so 360 gives 720 units on a screen 720
    // pixels high, or one unit a pixel.
    view.orthographic_size = 360;
    picker = &engine.create_object("picker").add_component<ChooseTeam>();
    picker->localOrVisit = "Local";
    picker->normalMaterial = std::make_shared<kick::Material>();
    picker->selectMaterial = std::make_shared<kick::Material>();
    for (const char* kit : {"Red", "White"}) {
      kick::GameObject& o = engine.create_object(kit);
      // Red is centred at x -200 and White at 200, and each box is 100 wide, so the middle of the
      // screen between them is free.
      o.transform().set_position({kit[0] == 'R' ? -200.0f : 200.0f, 0, 0});
      o.add_component<kick::BoxCollider2D>().size = {100, 100};
      o.add_component<kick::MeshRenderer>();
      auto& s = o.add_component<ShieldMenu>();
      s.nameTeam = kit;
      picker->shields.emplace_back(&s);
    }
    kick::GameObject& play = engine.create_object("play");
    play.set_tag(ChooseTeam::kPlayButtonTag);
    // With a height of 80 the button covers y -290 to -210, clear of the shields, which end at y
    // -50.
    play.transform().set_position({0, -250, 0});
    play.add_component<kick::BoxCollider2D>().size = {200, 80};
  }
  // A tap at a world point of the camera's view (1 unit a pixel on a 1280 × 720 screen).
  void Tap(float x, float y) {
    kick::ScriptedInput taps;
    const int64_t now = engine.time().scene_frame();
    taps.at(now + 1,
            [=](kick::Input& in) {
              in.touch_down(0, {640 + x, 360 + y});
            })
        .at(now + 2, [=](kick::Input& in) {
          in.touch_up(0, {640 + x, 360 + y});
        });
    engine.set_input_source(&taps);
    engine.run_frames(2);
    // The script is a local variable, so the engine must drop it before this returns.
    engine.set_input_source(nullptr);
  }
  // Returns the raw material so that tests can compare it by address with the picker's two
  // materials.
  kick::Material* Look(const char* kit) {
    return engine.find(kit)->get_component<kick::MeshRenderer>()->material.get();
  }
  ChooseTeam* picker = nullptr;
};

TEST_F(Shields, PlayWithoutAChoiceStoresTheSidesDefault) {
  engine.step_frame();
  Tap(0, -250);
  // Nothing was tapped, yet the store must name a kit for the match; for the "Local" side it is
  // Blue.
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "Blue");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"DefaultButtonSfx", "Play"}));
  EXPECT_EQ(Count(Screens(), screens::kLoading), 1);
}

TEST_F(Shields, TheLastShieldTappedIsTheOnlyOneSelectedAndIsStored) {
  engine.step_frame();
  Tap(-200, 0);
  Tap(200, 0);
  // Selecting White also has to put Red back to the normal material.
  EXPECT_EQ(Look("White"), picker->selectMaterial.get());
  EXPECT_EQ(Look("Red"), picker->normalMaterial.get());
  Tap(500, 300);  // empty space: no sound, no change
  // One sound for each shield tapped. This is counted before the play button is tapped, since that
  // tap makes the same sound.
  EXPECT_EQ(Count(Sounds(), "DefaultButtonSfx"), 2);
  Tap(0, -250);
  EXPECT_EQ(PlayerPrefsManager::GetString("Local", ""), "White");
}

TEST_F(Shields, AnUnstoredSideShowsTheRedShield) {
  // Provided before the component runs its first frame, so the sprite can be found when it is
  // asked for. Its name then proves which path was loaded.
  engine.resources().provide("Textures/Shield_Red", [](std::string_view) {
    auto s = std::make_shared<kick::Sprite>();
    s->name = "red shield";
    return s;
  });
  kick::Image* image = nullptr;
  {
    auto batch = engine.batch();
    kick::GameObject& o = engine.create_object("shown");
    image = &o.add_component<kick::Image>();
    // The side is set while the batch is still open, and a fresh run has nothing stored for
    // "Visit", which leads to the red shield.
    o.add_component<SetShield>().localOrVisiting = "Visit";
  }
  engine.step_frame();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->name, "red shield");
}

}  // namespace
}  // namespace menus_test

}  // namespace game
