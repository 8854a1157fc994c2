// The menu scene's templates carry what their screens' code and the input scripts rely on:
// the buttons by the names of their actions, the level and country buttons, the parts the
// level screen reads by position.

#include "content/screens/menu_screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/match_scene_support.h"
#include "flow_fixture.h"
#include "menus/level_selection.h"
#include "menus/main_menu_handler.h"
#include "menus/screens.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"

namespace game {

namespace {

struct MenuScreens : FlowTest {
  kick::GameObject* Open(const char* path) {
    kick::GameObject* root = engine.templates().instantiate(path);
    engine.step_frame();
    return root;
  }
  static bool IsButton(kick::GameObject& root, const std::string& name) {
    kick::GameObject* o = find_in(root, name);
    return o && o->get_component<kick::Button>();
  }
};

TEST_F(MenuScreens, EveryScreenHasItsButtonsByTheNamesOfTheirActions) {
  PlayerPrefsManager::SetStartupChooseTeamStatus(false);  // keep the country prompt away
  const std::vector<std::pair<const char*, std::vector<std::string>>> screens_and_buttons = {
      {screens::kMainMenu,
       {"VsMode", "ChampionShip", "WorldCup", "PlayButton", "SettingDropDownButton", "MusicButton",
        "SfxButton", "DifficultyButton"}},
      {screens::kStartupTeamName, {"OkButton"}},
      {screens::kStartupChooseTeam,
       {"BELGIUM", "FRANCE", "BRAZIL", "ENGLAND", "PORTUGAL", "SPAIN", "ARGENTINA", "URUGUAY",
        "SelectButton"}},
      {screens::kVsMode,
       {"StartButton", "BackButton", "KitsButton", "UserNextTeam", "RivalPrevTeam"}},
      {screens::kChampionship,
       {"0", "1", "2", "3", "4", "5", "6", "7", "StartButton", "BackButton"}},
      {screens::kWorldCup, {"0", "7", "StartButton", "BackButton"}},
  };
  for (const auto& [path, buttons] : screens_and_buttons) {
    SCOPED_TRACE(path);
    kick::GameObject* root = Open(path);
    ASSERT_NE(root, nullptr);
    for (const std::string& name : buttons) EXPECT_TRUE(IsButton(*root, name)) << name;
    engine.destroy(*root);
    engine.step_frame();
  }
}

// The naming field takes 24 whole characters, however each is typed: the README's own
// example whole, an accent typed as a combining mark, flags and families, one each.
TEST_F(MenuScreens, TheNamingFieldTakesTwentyFourWholeCharacters) {
  kick::GameObject* root = Open(screens::kStartupTeamName);
  auto* field = find_in(*root, "TeamNameField")->get_component<kick::InputField>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->character_limit, 24);
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  std::string families;
  for (int i = 0; i < 25; ++i) families += family;
  const struct {
    std::string typed, kept;
  } cases[] = {
      {"Los Tigres de Ñuñoa", "Los Tigres de Ñuñoa"},
      {"Los Tigres de N\u0303un\u0303oa FC", "Los Tigres de N\u0303un\u0303oa FC"},
      {"Ñandúes de Córdoba y más y más", "Ñandúes de Córdoba y más"},
      {std::string(30, 'W'), std::string(24, 'W')},
      {"🇦🇷🇧🇷🇨🇱🇺🇾🇵🇾🇧🇴🇵🇪🇪🇨🇨🇴🇻🇪🇲🇽🇨🇺🇩🇴🇵🇷🇨🇷🇵🇦🇳🇮🇭🇳🇸🇻🇬🇹🇧🇿🇯🇲🇭🇹🇹🇹🇧🇸",
       "🇦🇷🇧🇷🇨🇱🇺🇾🇵🇾🇧🇴🇵🇪🇪🇨🇨🇴🇻🇪🇲🇽🇨🇺🇩🇴🇵🇷🇨🇷🇵🇦🇳🇮🇭🇳🇸🇻🇬🇹🇧🇿🇯🇲🇭🇹🇹🇹"},
      {families, families.substr(0, family.size() * 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    field->set_text(c.typed);
    EXPECT_EQ(field->text(), c.kept);
  }
}

// Once the championship is won the world-cup card opens into the look of the others, its
// words still on it (a tint of white over a plain white card would leave a blank card).
TEST_F(MenuScreens, AnOpenWorldCupCardLooksLikeTheOthersAndKeepsItsWords) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "locked");
    Constants::CurrentMode = progression::kChampionship;
    PlayerPrefsManager::SetUnlockLevels(open ? 8 : 3);
    kick::GameObject* root = Open(screens::kMainMenu);
    auto* world = find_in(*root, "WorldCup")->get_component<kick::Image>();
    auto* cup = find_in(*root, "ChampionShip")->get_component<kick::Image>();
    ASSERT_TRUE(world->sprite) << "a card in its own colours, white only where drawn so";
    EXPECT_EQ(world->sprite, cup->sprite);
    EXPECT_EQ(world->color == cup->color, open);
    auto* caption = find_in(*find_in(*root, "WorldCup"), "Caption")->get_component<kick::Text>();
    EXPECT_EQ(caption->text, "WORLD CUP");
    engine.destroy(*root);
    engine.step_frame();
  }
}

// A press anywhere off the open settings drop-down closes it; a press on it or on its gear
// does not. Escape opens the one quit prompt, and a second Escape leaves it up.
TEST_F(MenuScreens, TheDropDownClosesOnAPressElsewhereAndTheQuitPromptStaysUp) {
  if (!kick::EventSystem::current(engine)) engine.add_system<kick::EventSystem>();
  QueuedInput feed;
  engine.set_input_source(&feed);
  auto frame = [&](std::function<void(kick::Input&)> f) {
    feed.queue.push_back(std::move(f));
    engine.step_frame();
  };
  auto press = [&](kick::Vec2 at) {
    frame([at](kick::Input& in) { in.touch_down(0, at); });
    frame([at](kick::Input& in) { in.touch_up(0, at); });
  };
  auto centre = [&](kick::GameObject& root, const char* name) {
    return find_in(root, name)->get_component<kick::RectTransform>()->screen_rect().center();
  };
  kick::GameObject* root = Open(screens::kMainMenu);
  kick::GameObject* music = find_in(*root, "MusicButton");
  press(centre(*root, "SettingDropDownButton"));
  ASSERT_TRUE(music->active_self());
  EXPECT_TRUE(find_in(*root, "MUSIC")->active_in_hierarchy()) << "the switch has its name";
  press(centre(*root, "DifficultyHeading"));  // on the panel, between its items
  EXPECT_TRUE(music->active_self());
  press(centre(*root, "Title"));
  EXPECT_FALSE(music->active_self()) << "a press elsewhere closes it";
  EXPECT_FALSE(MainMenuHandler::DropDownOpen);
  press(centre(*root, "SettingDropDownButton"));
  EXPECT_TRUE(music->active_self());
  press(centre(*root, "SettingDropDownButton"));
  EXPECT_FALSE(music->active_self()) << "the gear closes it too";

  for (int i = 0; i < 3; ++i) {
    frame([](kick::Input& in) { in.press(kick::Key::Escape); });
    frame([](kick::Input& in) { in.release(kick::Key::Escape); });
    EXPECT_NE(engine.find(screens::kQuitMenuCopy), nullptr) << "after Escape " << i + 1;
  }
  int prompts = 0;
  for (kick::Canvas* c : kick::Canvas::all(engine)) prompts += c->name() == screens::kQuitMenuCopy;
  EXPECT_EQ(prompts, 1);
  engine.set_input_source(nullptr);
}

// The menus come alive: the flares over the floodlights turn, the boards' lights run, the
// mode cards slide in and settle on their places, the trophies rock, PLAY breathes, and a
// cup's frame round the chosen level pulses.
TEST_F(MenuScreens, TheMenusComeAlive) {
  PlayerPrefsManager::SetStartupTeamNameStatus(false);
  PlayerPrefsManager::SetStartupChooseTeamStatus(false);
  engine.load_scene_now(0);
  kick::GameObject* menu = engine.find_with_tag(screens::kMainMenuTag, true);
  ASSERT_NE(menu, nullptr);
  struct Look {
    kick::Quat flare, trophy;
    float boards, card_x, play;
  };
  auto look = [&] {
    engine.step_frame();
    return Look{
        engine.find("Flare")->transform().rotation(),
        find_in(*find_in(*menu, "ChampionShip"), "Trophy")->transform().rotation(),
        engine.find("Boards")->get_component<kick::MeshRenderer>()->material->texture_offset.x,
        find_in(*menu, "VsMode")->get_component<kick::RectTransform>()->anchored_position().x,
        find_in(*menu, "PlayButton")->transform().local_scale().x};
  };
  const Look start = look();
  seconds(0.3);
  const Look later = look();
  EXPECT_NE(later.flare, start.flare);
  EXPECT_NE(later.trophy, start.trophy);
  EXPECT_NE(later.boards, start.boards);
  EXPECT_NE(later.play, start.play);
  EXPECT_GT(start.card_x, -390 + 100) << "comes in from the right";
  seconds(1.5);
  EXPECT_NEAR(look().card_x, -390, 0.5f) << "and settles on its place";

  Constants::CurrentMode = progression::kChampionship;
  kick::GameObject* cup = Open(screens::kChampionship);
  kick::GameObject* frame = find_in(*cup, "LevelHighlighter");
  const float before = frame->transform().local_scale().x;
  seconds(0.3);
  EXPECT_NE(frame->transform().local_scale().x, before);
}

// Each level button's selected look names the opponent the level is played against, and the
// ladders end on their finals.
TEST_F(MenuScreens, TheCupsLaddersAreTheirLevelButtonsOpponents) {
  PlayerPrefsManager::SetStartupChooseTeamStatus(false);
  for (const char* path : {screens::kChampionship, screens::kWorldCup}) {
    SCOPED_TRACE(path);
    Constants::CurrentMode = progression::kChampionship;
    kick::GameObject* root = Open(path);
    auto* levels = root->get_component<LevelSelection>();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->LevelsArray.size(), 8u);
    std::vector<std::string> opponents;
    for (int i = 0; i < 8; ++i) {
      auto* flag = levels->LookPart(i, LevelSelection::kSelectedLook, LevelSelection::kOpponentFlag)
                       ->get_component<kick::Image>();
      opponents.push_back(flag->sprite->name);
      EXPECT_NE(progression::FindByTitleName(flag->sprite->name), nullptr);
    }
    EXPECT_EQ(opponents.back(), "Brazil");
    engine.destroy(*root);
    engine.step_frame();
  }
}

}  // namespace

}  // namespace game
