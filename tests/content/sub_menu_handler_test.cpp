#include "flow/sub_menu_handler.h"

#include <gmock/gmock.h>

#include "flow/game_manager.h"
#include "flow/loading.h"
#include "flow_fixture.h"
#include "match/in_game_state.h"
#include "platform/core/log.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

struct ScreenTest : FlowTest {
  // The result screen reads the score from the referee; one that takes no part in a
  // match is enough here.
  InGameState_Script referee;
  std::shared_ptr<kick::Sprite> mine = std::make_shared<kick::Sprite>();
  std::shared_ptr<kick::Sprite> theirs = std::make_shared<kick::Sprite>();

  void SetUp() override {
    FlowTest::SetUp();
    engine.templates().instantiate("Menu/AudioManager");
    InGameState_Script::instance = &referee;
    Constants::TeamName = "Lions";
    Constants::Opponent = "Spain";
    Constants::SelectedSprite = mine;
    Constants::OppositeSprite = theirs;
  }
  void TearDown() override {
    InGameState_Script::instance.reset();
    FlowTest::TearDown();
  }

  // Opens a screen as the game does, over a match whose time is held.
  SubMenuHandler& Open(const char* path) {
    engine.time().set_time_scale(0);
    kick::GameObject* root = engine.templates().instantiate(path);
    EXPECT_NE(root, nullptr);
    return *root->get_component<SubMenuHandler>();
  }
  SubMenuHandler& Result(int local, int visiting) {
    referee.score_local = local;
    referee.score_visiting = visiting;
    auto& screen = Open("Menu/LevelClearMenu");
    engine.step_frame();
    return screen;
  }
  static bool Shown(const kick::Ref<kick::GameObject>& o) { return o && o->active_in_hierarchy(); }
};

TEST_F(ScreenTest, ScreensShowBothTeams) {
  for (const char* path : {"Menu/LevelClearMenu", "Menu/LevelFailedMenu", "Menu/PauseMenu"}) {
    SCOPED_TRACE(path);
    auto& screen = Open(path);
    EXPECT_EQ(screen.MyTeam->text, "Lions");
    EXPECT_EQ(screen.OpponentTeam->text, "Spain");
    EXPECT_EQ(screen.MyTeamIcon->sprite, mine);
    EXPECT_EQ(screen.OpponentTeamIcon->sprite, theirs);
    ASSERT_TRUE(screen.iconAdsButton || std::string(path) == "Menu/PauseMenu");
    if (screen.iconAdsButton) EXPECT_FALSE(screen.iconAdsButton->active_self());
  }
}

TEST_F(ScreenTest, TemplatesHaveRootTagsAndBigButtonsBoundToTheirHandlers) {
  struct Case {
    const char* path;
    const char* tag;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"Menu/LevelClearMenu",
       "LevelClearMenu",
       {"MainMenuButton", "RestartButton", "IconAdsButton"}},
      {"Menu/LevelFailedMenu",
       "GameOverMenu",
       {"MainMenuButton", "RestartButton", "IconAdsButton"}},
      {"Menu/PauseMenu", "Untagged", {"ResumeButton", "RestartButton", "MainMenuButton"}},
      {"Menu/RateUs", "Untagged", {"DisLikeButton", "LikeButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto& screen = Open(c.path);
    kick::GameObject& root = screen.game_object();
    EXPECT_EQ(root.tag(), c.tag);
    for (const std::string& name : c.buttons) {
      SCOPED_TRACE(name);
      kick::GameObject* o = find_in(root, name);
      ASSERT_NE(o, nullptr);
      auto* button = o->get_component<kick::Button>();
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->on_click.empty());
      auto* rect = o->get_component<kick::RectTransform>();
      // At the reference 1280 × 720 the canvas is one pixel per unit.
      kick::Rect r = rect->screen_rect();
      EXPECT_GE(r.height, 48.0f);
      EXPECT_GE(r.x, 0.0f);
      EXPECT_GE(r.y, 0.0f);
      EXPECT_LE(r.x + r.width, 1280.0f);
      EXPECT_LE(r.y + r.height, 720.0f);
    }
    engine.destroy(root);
    engine.step_frame();
  }
}

struct ResultCase {
  const char* name;
  int mode, level, unlocked;
  int local, visiting;
  const char* winner;
  int unlocked_after, level_after;  // stored unlock count and current level (globals too)
  friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class ResultTest : public ScreenTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, DecidesTheWinnerMovesTheCupAndStoresTheScore) {
  const ResultCase& c = GetParam();
  Constants::CurrentMode = c.mode;
  Constants::CurrentLevel = c.level;
  PlayerPrefsManager::SetUnlockLevels(c.unlocked);
  PlayerPrefsManager::SetCurrentLevel(c.level);

  auto& screen = Result(c.local, c.visiting);

  const std::string winner = c.winner;
  EXPECT_EQ(Shown(screen.Draw), winner == "draw");
  ASSERT_TRUE(screen.Winner);
  EXPECT_EQ(screen.Winner->game_object().active_self(), winner != "draw");
  if (winner == "local") EXPECT_EQ(screen.Winner->sprite, mine);
  if (winner == "visiting") EXPECT_EQ(screen.Winner->sprite, theirs);

  EXPECT_EQ(Constants::totalLevelsInGame, c.mode == 0 ? 0 : 8);
  EXPECT_EQ(PlayerPrefsManager::GetUnlockLevels(), c.unlocked_after);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel(), c.level_after);
  EXPECT_EQ(Constants::CurrentLevel, c.level_after);
  // The score goes under the level that was played, also when it completed the cup.
  EXPECT_EQ(PlayerPrefsManager::GetLevelScoreOfMyTeam(c.level), c.local);
  EXPECT_EQ(PlayerPrefsManager::GetLevelScoreOfOpponent(c.level), c.visiting);

  auto results = of_type("result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["score_local"], c.local);
  EXPECT_EQ(results[0]["score_visiting"], c.visiting);
  EXPECT_EQ(results[0]["winner"], winner);
  // Once per screen, in its start step only.
  seconds(1);
  EXPECT_EQ(of_type("result").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultTest,
    ::testing::Values(ResultCase{"FriendlyGoallessDraw", 0, 0, 0, 0, 0, "draw", 0, 0},
                      ResultCase{"FriendlyWinUnlocksNothing", 0, 0, 0, 2, 1, "local", 0, 0},
                      ResultCase{"FriendlyLoss", 0, 0, 0, 0, 3, "visiting", 0, 0},
                      ResultCase{"CupWinOnNewestLevelOpensTheNext", 1, 3, 3, 2, 0, "local", 4, 3},
                      ResultCase{"CupWinOnEarlierLevelOpensNothing", 1, 1, 3, 2, 0, "local", 3, 1},
                      ResultCase{"CupDrawOnNewestLevelOpensNothing", 1, 3, 3, 1, 1, "draw", 3, 3},
                      ResultCase{"CupLossOnNewestLevelOpensNothing", 2, 0, 0, 0, 1, "visiting", 0,
                                 0},
                      ResultCase{"WorldCupWinOnNewestLevel", 2, 0, 0, 3, 2, "local", 1, 0},
                      ResultCase{"WinningTheFinalCompletesTheCup", 1, 7, 7, 1, 0, "local", 8, -1},
                      ResultCase{"WinningAnEarlierLevelWithTheFinalOpenCompletesNothing", 1, 2, 7,
                                 4, 0, "local", 7, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, FailScreenPlaysFailAndRecordsNothing) {
  Open("Menu/LevelFailedMenu");
  engine.step_frame();
  EXPECT_EQ(sounds("Fail"), 1);
  EXPECT_TRUE(of_type("result").empty());
  Open("Menu/PauseMenu");
  engine.step_frame();
  EXPECT_EQ(sounds("Fail"), 1);
  EXPECT_TRUE(of_type("result").empty());
}

TEST_F(ScreenTest, ResultScreenWithoutARefereeRecordsNothing) {
  InGameState_Script::instance.reset();
  kick::LogCapture log;
  Open("Menu/LevelClearMenu");
  engine.step_frame();
  EXPECT_TRUE(of_type("result").empty());
  EXPECT_FALSE(PlayerPrefsManager::HasKey("SetLevelScoreOfMyTeam00"));
  EXPECT_EQ(log.count("referee"), 1);
}

// Restart, Next and Main Menu all leave through the loading screen with time running.
struct LeaveCase {
  const char* name;
  void (SubMenuHandler::*handler)();
  int mode;
  int scene;
  bool vs, championship, world_cup;  // the return flags afterwards
  bool button_sound;
  std::vector<std::string> ads;
  friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class LeaveTest : public ScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, GoesThroughTheLoadingScreen) {
  const LeaveCase& c = GetParam();
  int built[2] = {0, 0};
  engine.register_scene(0, [&](kick::Engine&) { ++built[0]; });
  engine.register_scene(1, [&](kick::Engine&) { ++built[1]; });
  Constants::CurrentMode = c.mode;
  Constants::CurrentLevel = 5;
  Constants::scenetoload = 1 - c.scene;
  Constants::showVsMode = true;  // left over from an earlier return

  auto& screen = Result(1, 2);
  ads.clear();
  (screen.*c.handler)();

  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_EQ(Constants::scenetoload, c.scene);
  EXPECT_EQ(Constants::CurrentLevel, 5);
  EXPECT_EQ(Constants::showVsMode, c.vs);
  EXPECT_EQ(Constants::showChampionship, c.championship);
  EXPECT_EQ(Constants::showWorldCup, c.world_cup);
  EXPECT_EQ(sounds("DefaultButtonSfx"), c.button_sound ? 1 : 0);
  EXPECT_EQ(screens("Menu/Loading"), 1);
  EXPECT_EQ(ads, c.ads);

  engine.step_frame();
  EXPECT_EQ(engine.find("LevelClearMenu"), nullptr);
  ASSERT_NE(engine.find_object_of_type<Loading>(), nullptr);
  seconds(3.1);
  EXPECT_EQ(built[c.scene], 1);
  EXPECT_EQ(built[1 - c.scene], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, LeaveTest,
    ::testing::Values(LeaveCase{"Restart",
                                &SubMenuHandler::RestartButton,
                                1,
                                1,
                                true,
                                false,
                                false,
                                false,
                                {"ShowGameinstertitialsAds", "DestroyBannerAd"}},
                      LeaveCase{"Next",
                                &SubMenuHandler::NextButton,
                                1,
                                1,
                                true,
                                false,
                                false,
                                true,
                                {"ShowGameinstertitialsAds", "DestroyBannerAd"}},
                      LeaveCase{"MainMenuFromFriendly",
                                &SubMenuHandler::MainMenuButton,
                                0,
                                0,
                                true,
                                false,
                                false,
                                true,
                                {"DestroyBannerAd", "ShowGameinstertitialsAds"}},
                      LeaveCase{"MainMenuFromChampionship",
                                &SubMenuHandler::MainMenuButton,
                                1,
                                0,
                                false,
                                true,
                                false,
                                true,
                                {"DestroyBannerAd", "ShowGameinstertitialsAds"}},
                      LeaveCase{"MainMenuFromWorldCup",
                                &SubMenuHandler::MainMenuButton,
                                2,
                                0,
                                false,
                                false,
                                true,
                                true,
                                {"DestroyBannerAd", "ShowGameinstertitialsAds"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, ResumeShowsTheHudAndTheMatchGoesOn) {
  kick::GameObject* hud;
  GameManager* manager;
  {
    auto batch = engine.batch();
    hud = &engine.create_object("Hud");
    hud->set_tag("HudMenu");
    manager = &engine.create_object("GameManager").add_component<GameManager>();
  }
  seconds(2);
  ASSERT_TRUE(hud->active_self());
  const double before = engine.time().time();
  manager->PauseGame();
  seconds(1);
  EXPECT_EQ(engine.time().time(), before);

  auto* pause = engine.find("PauseMenu");
  ASSERT_NE(pause, nullptr);
  ads.clear();
  find_in(*pause, "ResumeButton")->get_component<kick::Button>()->click();
  EXPECT_TRUE(hud->active_self());
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_EQ(ads, std::vector<std::string>{"ShowBanner"});
  engine.step_frame();
  EXPECT_EQ(engine.find("PauseMenu"), nullptr);
  EXPECT_NEAR(engine.time().time(), before + 1.0 / 60, 1e-9);
}

TEST_F(ScreenTest, LikeShowsTheStarsAndClosesATenthOfASecondLater) {
  auto& prompt = Open("Menu/RateUs");
  engine.step_frame();
  ASSERT_FALSE(Shown(prompt.rateUSStarParent));
  kick::LogCapture log;
  find_in(prompt.game_object(), "LikeButton")->get_component<kick::Button>()->click();
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_TRUE(log.contains("rating page not configured"));
  EXPECT_TRUE(Shown(prompt.rateUSStarParent));
  engine.run_frames(5);
  EXPECT_NE(engine.find("RateUs"), nullptr);
  engine.run_frames(1);
  EXPECT_EQ(engine.find("RateUs"), nullptr);
}

TEST_F(ScreenTest, DisLikeOnlyClosesThePrompt) {
  auto& prompt = Open("Menu/RateUs");
  engine.step_frame();
  kick::Ref<kick::GameObject> stars = prompt.rateUSStarParent;
  find_in(prompt.game_object(), "DisLikeButton")->get_component<kick::Button>()->click();
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_EQ(sounds("DefaultButtonSfx"), 1);
  EXPECT_FALSE(stars->active_self());
  engine.step_frame();
  EXPECT_EQ(engine.find("RateUs"), nullptr);
  EXPECT_TRUE(ads.empty());
}

TEST_F(ScreenTest, LeavingAScreenReleasesUnusedResources) {
  engine.resources().provide("Textures/Trophy",
                             [](std::string_view) { return std::make_shared<kick::Texture>(); });
  auto& pause = Open("Menu/PauseMenu");
  engine.step_frame();
  engine.resources().load<kick::Texture>("Textures/Trophy");  // loaded, then let go
  const size_t cached = engine.resources().cached_count();
  pause.DisLike();
  engine.step_frame();
  EXPECT_EQ(engine.resources().cached_count(), cached - 1);
}

}  // namespace

}  // namespace game
