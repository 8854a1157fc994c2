/*
 * Opens the in-match screens (result, failure, pause and rating prompt) from their real templates
 * and checks what they show, store, play and log, and where they lead. The fixture puts a plain
 * referee behind the global instance and sets the team globals first, because a screen reads them
 * as it opens. Tests then open a screen, usually with time held at scale 0, press a button or call
 * its handler, and look at the globals, the stored preferences and the recorded events, sounds and
 * ads. Two table-driven suites cover the outcomes of a result and the ways of leaving it; the
 * other tests follow one screen or one exchange between screens.
 */
#include "flow/sub_menu_handler.h"

#include <gmock/gmock.h>

#include "flow/game_manager.h"
#include "flow/loading.h"
#include "flow/match_report.h"
#include "flow_fixture.h"
#include "match/hud.h"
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
  // Two separate sprite objects, compared by pointer, so an icon given to the wrong side fails
  // even though both sprites are blank.
  std::shared_ptr<kick::Sprite> mine = std::make_shared<kick::Sprite>();
  std::shared_ptr<kick::Sprite> theirs = std::make_shared<kick::Sprite>();

  // The names and sprites are in place before any screen opens: ScreensShowBothTeams reads the
  // labels straight after Open, without a frame in between.
  void SetUp() override {
    FlowTest::SetUp();
    engine.templates().instantiate("Menu/AudioManager");
    InGameState_Script::instance = &referee;
    Constants::TeamName = "Lions";
    Constants::Opponent = "Spain";
    Constants::SelectedSprite = mine;
    Constants::OppositeSprite = theirs;
  }
  // The global must let go of the referee here, while it still exists: it is a member and dies
  // with the fixture after TearDown.
  void TearDown() override {
    InGameState_Script::instance.reset();
    FlowTest::TearDown();
  }

  // Opens a screen as the game does, over a match whose time is held (or at `scale`).
  SubMenuHandler& Open(const char* path, float scale = 0) {
    // Set before the template is built, so the screen never sees time running when the test means
    // it to be held. Frames still step at scale 0; it is the game time that stands still.
    engine.time().set_time_scale(scale);
    kick::GameObject* root = engine.templates().instantiate(path);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
    // return a reference. That reference is good only until the screen's object is destroyed,
    // which the leaving handlers bring about by the next frame.
    EXPECT_NE(root, nullptr);
    return *root->get_component<SubMenuHandler>();
  }
  // The score goes into the referee before the screen opens, and the one frame afterwards runs the
  // screen's start step, where the winner is decided and the result event recorded. Calling Open
  // alone would leave both undone.
  SubMenuHandler& Result(int local, int visiting) {
    referee.score_local = local;
    referee.score_visiting = visiting;
    auto& screen = Open("Menu/LevelClearMenu");
    engine.step_frame();
    return screen;
  }
  // An unset reference counts as not shown, and so does an object that is active itself but sits
  // under an inactive parent.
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
    // Only the pause screen may come without the ads button; where there is one it starts hidden.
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
      // A button can look right and do nothing, so the binding is checked apart from the
      // component.
      EXPECT_FALSE(button->on_click.empty());
      auto* rect = o->get_component<kick::RectTransform>();
      // At the reference 1280 × 720 the canvas is one pixel per unit.
      kick::Rect r = rect->screen_rect();
      // At least 48 units high and wholly inside the 1280 by 720 canvas, so that it can be hit by
      // a finger and no edge is cut off.
      EXPECT_GE(r.height, 48.0f);
      EXPECT_GE(r.x, 0.0f);
      EXPECT_GE(r.y, 0.0f);
      EXPECT_LE(r.x + r.width, 1280.0f);
      EXPECT_LE(r.y + r.height, 720.0f);
    }
    // The old screen is cleared away before the next template opens, so screens do not pile up
    // over the cases.
    engine.destroy(root);
    engine.step_frame();
  }
}

// One played match and what must be true after it. Modes are 0 for a friendly, 1 for the
// championship and 2 for the world cup; levels count from 0, so 7 is the final, and -1 afterwards
// means the cup is complete.
struct ResultCase {
  const char* name;
  int mode, level, unlocked;
  int local, visiting;
  const char* winner;
  int unlocked_after, level_after;  // stored unlock count, the current level in the globals
  int selected_after;               // the stored current level: the level screen's and NEXT's
  // Makes GoogleTest print the case's name in a failure instead of the raw bytes of the struct.
  friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class ResultTest : public ScreenTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, DecidesTheWinnerMovesTheCupAndStoresTheScore) {
  const ResultCase& c = GetParam();
  Constants::CurrentMode = c.mode;
  Constants::CurrentLevel = c.level;
  // The level lives in two places that part after a win: the global stays on the level just
  // played, while the stored one moves on. Both start equal here, so a later difference is the
  // screen's doing.
  PlayerPrefsManager::SetUnlockLevels(c.unlocked);
  PlayerPrefsManager::SetCurrentLevel(c.level);

  auto& screen = Result(c.local, c.visiting);

  const std::string winner = c.winner;
  EXPECT_EQ(Shown(screen.Draw), winner == "draw");
  // The winner's picture must exist even after a draw; it is then inactive, not missing.
  ASSERT_TRUE(screen.Winner);
  EXPECT_EQ(screen.Winner->game_object().active_self(), winner != "draw");
  if (winner == "local") EXPECT_EQ(screen.Winner->sprite, mine);
  if (winner == "visiting") EXPECT_EQ(screen.Winner->sprite, theirs);

  EXPECT_EQ(Constants::totalLevelsInGame, c.mode == 0 ? 0 : 8);
  EXPECT_EQ(PlayerPrefsManager::GetUnlockLevels(), c.unlocked_after);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel(), c.selected_after);
  EXPECT_EQ(Constants::CurrentLevel, c.level_after);
  // NEXT is there when a win moved the cup's selection on.
  const bool next = c.selected_after != c.level_after;
  // A win on level 3 leaves the global at 3 and stores 4, so NEXT shows. Winning the final leaves
  // both at -1, so they are equal and NEXT stays away.
  EXPECT_EQ(Shown(screen.nextButton), next);
  // The score goes under the level that was played, also when it completed the cup.
  EXPECT_EQ(PlayerPrefsManager::GetLevelScoreOfMyTeam(c.level), c.local);
  EXPECT_EQ(PlayerPrefsManager::GetLevelScoreOfOpponent(c.level), c.visiting);

  auto results = of_type("result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["score_local"], c.local);
  EXPECT_EQ(results[0]["score_visiting"], c.visiting);
  EXPECT_EQ(results[0]["winner"], winner);
  EXPECT_EQ(results[0]["mode"], c.mode == 0   ? "friendly"
                                : c.mode == 1 ? "championship"
                                              : "worldcup");
  EXPECT_EQ(results[0]["level"], c.level);
  // The event gives -1 when there is nothing to go on to, which covers draws, losses, friendlies
  // and a completed cup.
  EXPECT_EQ(results[0]["next_level"], next ? c.selected_after : -1);
  EXPECT_EQ(results[0]["unlock_levels"], c.unlocked_after);
  EXPECT_EQ(results[0]["current_level"], c.selected_after);
  // Once per screen, in its start step only.
  seconds(1);
  EXPECT_EQ(of_type("result").size(), 1u);
}

// The numbers run mode, level, unlocked, the two scores, then after the winner the unlock count,
// the global level and the stored level. CupWinOnEarlierLevelOpensNothing plays level 1 with 3
// unlocked: the count stays 3, yet the stored level moves from 1 to 2, so NEXT still shows. The
// names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultTest,
    ::testing::Values(
        ResultCase{"FriendlyGoallessDraw", 0, 0, 0, 0, 0, "draw", 0, 0, 0},
        ResultCase{"FriendlyWinUnlocksNothing", 0, 0, 0, 2, 1, "local", 0, 0, 0},
        ResultCase{"FriendlyLoss", 0, 0, 0, 0, 3, "visiting", 0, 0, 0},
        ResultCase{"CupWinOnNewestLevelOpensTheNext", 1, 3, 3, 2, 0, "local", 4, 3, 4},
        ResultCase{"CupWinOnEarlierLevelOpensNothing", 1, 1, 3, 2, 0, "local", 3, 1, 2},
        ResultCase{"CupDrawOnNewestLevelOpensNothing", 1, 3, 3, 1, 1, "draw", 3, 3, 3},
        ResultCase{"CupLossOnNewestLevelOpensNothing", 2, 0, 0, 0, 1, "visiting", 0, 0, 0},
        ResultCase{"WorldCupWinOnNewestLevel", 2, 0, 0, 3, 2, "local", 1, 0, 1},
        ResultCase{"WinningTheFinalCompletesTheCup", 1, 7, 7, 1, 0, "local", 8, -1, -1},
        ResultCase{"WinningAnEarlierLevelWithTheFinalOpenCompletesNothing", 1, 2, 7, 4, 0, "local",
                   7, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure screen stays open while the pause screen opens over it, so a count still at 1 shows
// both that the pause is silent and that the failure sound does not repeat in a later frame.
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
  // Undoes what SetUp did. The screen has to notice the absent referee, log it once, and write
  // neither an event nor a score, since a made-up score would overwrite a real one.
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
  // Called directly on the screen and not through its button, so these cases test the handler; the
  // bindings are checked in the template test.
  void (SubMenuHandler::*handler)();
  int mode;
  int scene;
  bool vs, championship, world_cup;  // the return flags afterwards
  bool button_sound;
  // Compared in order: replaying or going on asks for the full-screen ad before removing the
  // banner, while going to the main menu removes the banner first.
  std::vector<std::string> ads;
  friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class LeaveTest : public ScreenTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, GoesThroughTheLoadingScreen) {
  const LeaveCase& c = GetParam();
  // Counts how often each scene is built, so loading the wrong scene or loading the right one
  // twice both fail.
  int built[2] = {0, 0};
  engine.register_scene(0, [&](kick::Engine&) { ++built[0]; });
  engine.register_scene(1, [&](kick::Engine&) { ++built[1]; });
  Constants::CurrentMode = c.mode;
  Constants::CurrentLevel = 5;
  // Starts on the other scene, so the check below cannot pass on a value that was already there.
  Constants::scenetoload = 1 - c.scene;
  Constants::showVsMode = true;  // left over from an earlier return

  // A 1-2 loss, so no level moves on and CurrentLevel must still be 5 afterwards, for Next as
  // well.
  auto& screen = Result(1, 2);
  // Drops whatever ads opening the result asked for, leaving those of the handler alone.
  ads.clear();
  (screen.*c.handler)();

  // These checks come before any frame is stepped: the handler itself must restore the time scale,
  // set the globals and put up the loading screen.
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
  // By 3.1 s the loading screen must have handed over to the wanted scene.
  seconds(3.1);
  EXPECT_EQ(built[c.scene], 1);
  EXPECT_EQ(built[1 - c.scene], 0);
}

// The first flag stays true for Restart and Next although the mode is 1, as it was set before the
// call; going to the main menu instead leaves only the flag of the mode played. Restart is the one
// case that expects no button sound.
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
  // Exact equality is meant: a second's worth of frames while paused must not add even a rounding
  // error to the game time.
  EXPECT_EQ(engine.time().time(), before);

  auto* pause = engine.find("PauseMenu");
  ASSERT_NE(pause, nullptr);
  ads.clear();
  // Pressed through the template's own button, so the binding is tested along with the handler.
  find_in(*pause, "ResumeButton")->get_component<kick::Button>()->click();
  EXPECT_TRUE(hud->active_self());
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_EQ(ads, std::vector<std::string>{"ShowBanner"});
  engine.step_frame();
  EXPECT_EQ(engine.find("PauseMenu"), nullptr);
  // Time goes on from where it was held, by a single frame of 1/60 s, without catching up on the
  // second spent paused.
  EXPECT_NEAR(engine.time().time(), before + 1.0 / 60, 1e-9);
}

// After a cup win NEXT plays the next level against the opponent its ladder names, in that
// opponent's kit; REPLAY plays the level just won again.
TEST_F(ScreenTest, NextAfterACupWinGoesOnAndReplayPlaysTheSameLevel) {
  for (bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "replay");
    // Level 2 is the newest open one, so the 3-1 win opens level 3 and stores it while the global
    // stays on 2. That gap is what separates the two buttons: NEXT takes up the stored level,
    // REPLAY keeps the global one.
    Constants::CurrentMode = 1;
    Constants::CurrentLevel = 2;
    PlayerPrefsManager::SetUnlockLevels(2);
    PlayerPrefsManager::SetCurrentLevel(2);
    auto& screen = Result(3, 1);
    ASSERT_TRUE(Shown(screen.nextButton));
    find_in(screen.game_object(), next ? "NextButton" : "RestartButton")
        ->get_component<kick::Button>()
        ->click();
    EXPECT_EQ(Constants::scenetoload, 1);
    EXPECT_EQ(Constants::CurrentMode, 1);
    if (next) {
      EXPECT_EQ(Constants::CurrentLevel, 3);
      EXPECT_EQ(Constants::Opponent, "Portugal");  // the championship's fourth round
      EXPECT_EQ(Constants::OppositeSprite->name, "Portugal");
      EXPECT_EQ(PlayerPrefsManager::GetString("Visit", ""), "Red");
    } else {
      EXPECT_EQ(Constants::CurrentLevel, 2);
      EXPECT_EQ(Constants::Opponent, "Spain");
    }
    EXPECT_EQ(PlayerPrefsManager::CurrentLevel(), 3) << "the cup screen opens on the next level";
    engine.run_frames(2);
    // Removes the loading screens one at a time until none is found, so none left by this round
    // goes on loading during the next.
    for (kick::GameObject* loading = engine.find("Loading"); loading;
         loading = engine.find("Loading")) {
      engine.destroy(*loading);
      engine.step_frame();
    }
    // The NEXT round changed the opponent to Portugal; the REPLAY round needs Spain back to show
    // that replaying leaves it alone.
    Constants::Opponent = "Spain";
    events.clear();
  }
}

// The rating prompt comes over the result of a cup win, a moment after it, until answered.
TEST_F(ScreenTest, ACupWinAsksForARatingUntilTheQuestionIsAnswered) {
  // The prompt needs three things together: a cup mode, a win and a question not yet answered.
  // Each of the last three cases takes away one of them.
  struct Case {
    int mode, local, visiting;
    bool answered, asked;
  } cases[] = {{1, 2, 0, false, true},
               {2, 1, 0, false, true},
               {0, 2, 0, false, false},
               {1, 0, 0, false, false},
               {1, 2, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.local) + "-" +
                 std::to_string(c.visiting) + (c.answered ? " answered" : ""));
    PlayerPrefsManager::SetCanShowRateUs(!c.answered);
    Constants::CurrentMode = c.mode;
    Constants::CurrentLevel = 0;
    // Put back for each case, since an earlier cup win has moved the unlock count and the stored
    // level on.
    PlayerPrefsManager::SetUnlockLevels(0);
    auto& screen = Result(c.local, c.visiting);
    // With the frame inside Result the prompt must still be absent after 61 frames and present
    // after 101, so it comes roughly 1 to 1.7 s in. The time scale is 0 throughout, so a delay
    // counted in game time would never run out.
    engine.run_frames(60);
    EXPECT_EQ(engine.find("RateUs"), nullptr) << "not at once: the score shows first";
    engine.run_frames(40);
    kick::GameObject* prompt = engine.find("RateUs");
    EXPECT_EQ(prompt != nullptr, c.asked);
    EXPECT_EQ(engine.time().time_scale(), 0.0f);
    if (prompt) prompt->get_component<SubMenuHandler>()->DisLike();
    EXPECT_EQ(engine.time().time_scale(), 0.0f) << "the match stays held under the result";
    engine.destroy(screen.game_object());
    engine.step_frame();
  }
}

// The pause screen shows the score and the clock; the result the goals, scorer and minute.
TEST_F(ScreenTest, ThePauseShowsScoreAndClockAndTheResultTheGoals) {
  ScorerTimeHUD clock;
  // The referee outlives this local clock, which is why the last line of the test resets the
  // pointer before the clock goes out of scope.
  referee.scorerTime = &clock;
  referee.GameMatchTime = 4;
  kick::GameObject* scorer;
  MatchReport* report;
  {
    auto batch = engine.batch();
    scorer = &engine.create_object("MARLOW");
    report = &engine.create_object("MatchReport").add_component<MatchReport>();
  }
  report->referee = &referee;
  report->nameOf = [](const kick::GameObject& o) { return o.name(); };
  // Plays one goal: the clock is set and the score raised before the frame is stepped, so the
  // report meets one new goal at a time with its own time and scorer. Two goals in one frame would
  // share both.
  auto goal = [&](bool local, float at_seconds) {
    clock.timeMatch = at_seconds;
    (local ? referee.score_local : referee.score_visiting)++;
    referee.goalScorer = local ? scorer : nullptr;
    referee.scoredbylocal = local;
    engine.step_frame();
  };
  goal(true, 10);
  goal(false, 130);
  goal(true, 200);
  // The clock's displayed minutes and seconds are separate from timeMatch and are set by hand;
  // 3:20 is the same moment as the last goal's 200 s.
  clock.minutes = 3;
  clock.seconds = 20;

  auto& pause = Open("Menu/PauseMenu");
  EXPECT_EQ(pause.Score->text, "2 - 1");
  EXPECT_EQ(pause.Clock->text, ScorerTimeHUD::Format(4, 3, 20));
  engine.destroy(pause.game_object());
  auto& result = Result(2, 1);
  EXPECT_EQ(result.Score->text, "2 - 1");
  // A goal counts in the minute under way, not the minutes completed: 10 s gives 1', 130 s (2 min
  // 10 s) gives 3' and 200 s (3 min 20 s) gives 4'.
  EXPECT_EQ(result.MyGoals->text, "MARLOW 1'\nMARLOW 4'");
  EXPECT_EQ(result.OpponentGoals->text, "Spain 3'");  // no one named: the side
  referee.scorerTime.reset();
}

// Over a result the prompt leaves the time held (the match must not run on under it); over
// anything running it leaves the time running. Either way it closes on time and for good.
TEST_F(ScreenTest, LikeShowsTheStarsAndClosesATenthOfASecondLater) {
  for (float scale : {0.0f, 1.0f}) {
    SCOPED_TRACE(scale);
    // Needed in each round, because the press on LikeButton marks the question as answered.
    PlayerPrefsManager::SetCanShowRateUs(true);
    auto& prompt = Open("Menu/RateUs", scale);
    engine.step_frame();
    ASSERT_FALSE(Shown(prompt.rateUSStarParent));
    kick::LogCapture log;
    find_in(prompt.game_object(), "LikeButton")->get_component<kick::Button>()->click();
    EXPECT_EQ(engine.time().time_scale(), scale);
    EXPECT_TRUE(log.contains("rating page not configured"));
    EXPECT_TRUE(Shown(prompt.rateUSStarParent));
    EXPECT_FALSE(PlayerPrefsManager::GetCanShowRateUsStatus());
    // Still there after five frames and gone after the sixth, as 6/60 s is a tenth of a second.
    // The same count has to hold at scale 0, so the closing delay cannot depend on game time.
    engine.run_frames(5);
    EXPECT_NE(engine.find("RateUs"), nullptr);
    engine.run_frames(1);
    EXPECT_EQ(engine.find("RateUs"), nullptr);
  }
}

TEST_F(ScreenTest, DisLikeOnlyClosesThePrompt) {
  auto& prompt = Open("Menu/RateUs", 1);  // over a running screen
  engine.step_frame();
  // Taken before the press, to check that this answer never brings up the stars. Unlike LikeButton
  // there is no delay: the prompt is gone after one frame, but the question counts as answered
  // just the same.
  kick::Ref<kick::GameObject> stars = prompt.rateUSStarParent;
  find_in(prompt.game_object(), "DisLikeButton")->get_component<kick::Button>()->click();
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_EQ(sounds("DefaultButtonSfx"), 1);
  EXPECT_FALSE(stars->active_self());
  EXPECT_FALSE(PlayerPrefsManager::GetCanShowRateUsStatus());
  engine.step_frame();
  EXPECT_EQ(engine.find("RateUs"), nullptr);
  EXPECT_TRUE(ads.empty());
}

TEST_F(ScreenTest, LeavingAScreenReleasesUnusedResources) {
  engine.resources().provide("Textures/Trophy",
                             [](std::string_view) { return std::make_shared<kick::Texture>(); });
  auto& pause = Open("Menu/PauseMenu");
  engine.step_frame();
  // The returned pointer is dropped at once, so the texture stays only in the cache. It is loaded
  // after the screen opened, and so can be cleared only by the leaving.
  engine.resources().load<kick::Texture>("Textures/Trophy");  // loaded, then let go
  const size_t cached = engine.resources().cached_count();
  pause.DisLike();
  engine.step_frame();
  // Exactly one fewer: the unused texture goes, while resources still in use stay cached.
  EXPECT_EQ(engine.resources().cached_count(), cached - 1);
}

}  // namespace

}  // namespace game
