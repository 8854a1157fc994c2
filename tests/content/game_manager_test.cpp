/*
 * Tests what GameManager does as a match scene is built and in the seconds that follow: dressing
 * and hiding the HUD, picking looks, the whistle, pausing and game over. Build puts the scene
 * together inside a batch, and the manager's creation work is done by the time it returns, while
 * its start work waits for the first stepped frame. The tests then step the engine and read the
 * screens, sounds and events gathered so far, along with the static Constants flags. Delays follow
 * the engine's time scale, so a pause stretches a wait instead of using it up.
 */
#include "flow/game_manager.h"

#include <gmock/gmock.h>

#include <set>

#include "audio/audio_manager.h"
#include "flow/sub_menu_handler.h"
#include "flow/tutorial.h"
#include "flow_fixture.h"
#include "menus/info_popup.h"
#include "platform/audio/audio_listener.h"
#include "platform/render/render_data.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using Looks = std::vector<std::shared_ptr<kick::Material>>;

// The raw pointers are null until Build runs and point into the scene of its latest call. The two
// built looks are materials of their own, so a test can tell an untouched renderer from one given
// a candidate.
struct MatchStartTest : FlowTest {
  kick::GameObject* hud = nullptr;
  GameManager* manager = nullptr;
  kick::MeshRenderer* stadium = nullptr;
  kick::MeshRenderer* highlighter = nullptr;
  std::shared_ptr<kick::Material> built_ground = std::make_shared<kick::Material>();
  std::shared_ptr<kick::Material> built_highlight = std::make_shared<kick::Material>();

  // Both objects are made before any Build, because the manager's first frame already sends a
  // message and plays music.
  void SetUp() override {
    FlowTest::SetUp();
    engine.templates().instantiate("Menu/AudioManager");
    engine.templates().instantiate("Menu/MessageSystem");
  }

  // The controller as the match scene builds it: HUD with its team widgets, pitch and
  // highlighter renderers with the looks they were made with.
  GameManager& Build(Looks ground = {}, Looks highlights = {}) {
    // The batch holds back the components' creation step until it goes out of scope on return.
    // Without it the manager would be created before its widgets, renderers and look lists are
    // assigned below.
    auto batch = engine.batch();
    hud = &engine.create_object("Hud");
    // The HUD is never handed to the manager, which must find it in the scene and keep it as
    // hudMenu.
    hud->set_tag("HudMenu");
    auto& my = engine.create_object("MyTeam", hud).add_component<kick::Text>();
    auto& op = engine.create_object("OpponentTeam", hud).add_component<kick::Text>();
    auto& my_icon = engine.create_object("MyIcon", hud).add_component<kick::Image>();
    auto& op_icon = engine.create_object("OpIcon", hud).add_component<kick::Image>();
    auto& pitch = engine.create_object("Stadium");
    stadium = &pitch.add_component<kick::MeshRenderer>();
    stadium->material = built_ground;
    auto& high = engine.create_object("Highlighter");
    highlighter = &high.add_component<kick::MeshRenderer>();
    highlighter->material = built_highlight;

    auto& gm = engine.create_object("GameManager").add_component<GameManager>();
    gm.MyTeam = &my;
    gm.OpponentTeam = &op;
    gm.MyTeamIcon = &my_icon;
    gm.OpponentTeamIcon = &op_icon;
    gm.Stadium = &pitch;
    gm.highlighter = &high;
    gm.GroundMaterials = std::move(ground);
    gm.HIghlighterMaterials = std::move(highlights);
    manager = &gm;
    return gm;
  }
  int whistles() const { return sounds("Whistle"); }
};

TEST_F(MatchStartTest, CreationDressesTheHudHidesItAndTakesOverTime) {
  Constants::TeamName = "Lions";
  Constants::Opponent = "BRAZIL";
  Constants::SelectedSprite = std::make_shared<kick::Sprite>();
  Constants::OppositeSprite = std::make_shared<kick::Sprite>();
  // Starts from a stopped clock, so a scale of 1 afterwards can only come from the manager's
  // creation.
  engine.time().set_time_scale(0);
  Build();

  EXPECT_EQ(manager->MyTeam->text, "Lions");
  EXPECT_EQ(manager->OpponentTeam->text, "BRAZIL");
  EXPECT_EQ(manager->MyTeamIcon->sprite, Constants::SelectedSprite);
  EXPECT_EQ(manager->OpponentTeamIcon->sprite, Constants::OppositeSprite);
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_EQ(GameManager::instance.get(), manager);
  EXPECT_EQ(manager->hudMenu.get(), hud);
  EXPECT_FALSE(hud->active_self());
}

TEST_F(MatchStartTest, StartStepsRunInOrderAndCleanTheMatchFlags) {
  // Every flag starts out true, as a match left midway could leave it, so a false below proves the
  // start step cleared it.
  Constants::TouchingPlayer = Constants::pass = Constants::shoot = Constants::isGameOver = true;
  Constants::showVsMode = Constants::showChampionship = Constants::showWorldCup = true;
  kick::AudioListener::set_volume(engine, 0.2f);
  Build();
  // Drops what building the scene reported, leaving only what the first frame adds.
  events.clear();
  engine.step_frame();

  std::vector<std::string> seen;
  for (auto& e : events) {
    if (e["type"] == "message") seen.push_back("message:" + e["text"].get<std::string>());
    if (e["type"] == "screen") seen.push_back("screen:" + e["path"].get<std::string>());
    if (e["type"] == "sound") seen.push_back("sound:" + e["name"].get<std::string>());
  }
  // The match is exact in order and number: a second sound or another screen would fail it, while
  // events of other types are filtered out above.
  EXPECT_THAT(seen, ::testing::ElementsAre("message:", "screen:Menu/Tutorial", "sound:Music"));
  EXPECT_FALSE(Constants::TouchingPlayer || Constants::pass || Constants::shoot ||
               Constants::isGameOver);
  EXPECT_FALSE(Constants::showVsMode || Constants::showChampionship || Constants::showWorldCup);
  EXPECT_EQ(kick::AudioListener::volume(engine), 1.0f);
  EXPECT_THAT(ads, ::testing::ElementsAre("LoadGameInstertitialsAds"));
}

TEST_F(MatchStartTest, WhistleAndHudArriveTogetherOneSecondAfterStart) {
  Build();
  // Frames are counted from 1, so 0 can stand for "not seen yet" and the first sighting is kept.
  int whistle_frame = 0, hud_frame = 0;
  // Running on to frame 90 leaves 29 frames after the whistle in which a second one would show up
  // in the count.
  for (int frame = 1; frame <= 90; ++frame) {
    engine.step_frame();
    if (!whistle_frame && whistles() > 0) whistle_frame = frame;
    if (!hud_frame && hud->active_self()) hud_frame = frame;
  }
  // Started in frame 1, so one second later is frame 61.
  EXPECT_EQ(whistle_frame, 61);
  EXPECT_EQ(hud_frame, 61);
  EXPECT_EQ(whistles(), 1);
}

TEST_F(MatchStartTest, PauseHoldsTheWhistleUntilResume) {
  Build();
  // The whistle is due at frame 61. Half a second runs 30 frames, the paused 3 s count for
  // nothing, the step after resuming makes 31 and 0.45 s makes 58, still silent; 0.1 s more
  // reaches 64, past the whistle.
  seconds(0.5);
  manager->PauseGame();
  EXPECT_EQ(engine.time().time_scale(), 0.0f);
  EXPECT_FALSE(hud->active_self());
  EXPECT_EQ(screens("Menu/PauseMenu"), 1);

  seconds(3);
  EXPECT_EQ(whistles(), 0);

  auto* pause = engine.find("PauseMenu");
  ASSERT_NE(pause, nullptr);
  pause->get_component<SubMenuHandler>()->ResumeButton();
  EXPECT_EQ(engine.time().time_scale(), 1.0f);
  EXPECT_TRUE(hud->active_self());
  engine.step_frame();
  EXPECT_EQ(engine.find("PauseMenu"), nullptr);
  seconds(0.45);
  EXPECT_EQ(whistles(), 0);
  seconds(0.1);
  EXPECT_EQ(whistles(), 1);
}

TEST_F(MatchStartTest, GameOverOpensOneFailScreenOneSecondLaterAndWaitsWhilePaused) {
  Build();
  engine.step_frame();
  // The second call comes while the first is still waiting for its screen, and must not queue
  // another.
  manager->GameOver();
  manager->GameOver();
  EXPECT_TRUE(Constants::isGameOver);
  engine.time().set_time_scale(0);
  seconds(2);
  EXPECT_EQ(screens("Menu/LevelFailedMenu"), 0);
  engine.time().set_time_scale(1);
  // With the clock running again, 0.95 s falls just short of the one-second delay and 0.1 s more
  // passes it, so the two paused seconds did not count.
  seconds(0.95);
  EXPECT_EQ(screens("Menu/LevelFailedMenu"), 0);
  seconds(0.1);
  EXPECT_EQ(screens("Menu/LevelFailedMenu"), 1);
  manager->GameOver();
  seconds(2);
  EXPECT_EQ(screens("Menu/LevelFailedMenu"), 1);
  EXPECT_EQ(engine.find_all_with_tag("GameOverMenu").size(), 1u);
}

TEST_F(MatchStartTest, GameOverAfterTheRefereeEndedTheMatchDoesNothing) {
  Build();
  // The first frame has to pass before the flag is set, since the start step clears isGameOver.
  engine.step_frame();
  Constants::isGameOver = true;  // the referee's full time
  manager->GameOver();
  seconds(2);
  EXPECT_EQ(screens("Menu/LevelFailedMenu"), 0);
}

TEST_F(MatchStartTest, TutorialOnlyWhileItMayStillBeShown) {
  Build();
  engine.step_frame();
  EXPECT_EQ(screens("Menu/Tutorial"), 1);
  ASSERT_TRUE(TutorialManager::instance);
  // The first match's tutorial, manager and HUD are removed, and a frame stepped, so the second
  // Build does not meet leftovers of the first.
  engine.destroy(TutorialManager::instance->game_object());
  engine.destroy(manager->game_object());
  engine.destroy(hud);
  engine.step_frame();

  PlayerPrefsManager::SetCanShowTutorial(false);
  Build();
  seconds(1);
  EXPECT_EQ(screens("Menu/Tutorial"), 1);
  EXPECT_FALSE(TutorialManager::instance);
}

TEST_F(MatchStartTest, LooksArePickedFromTheListsAndEmptyListsKeepTheBuiltLook) {
  auto a = std::make_shared<kick::Material>(), b = std::make_shared<kick::Material>();
  // Either look is accepted because the pick is random; the one-entry list further down makes its
  // pick certain.
  Build({a, b}, {});
  EXPECT_TRUE(stadium->material == a || stadium->material == b);
  EXPECT_EQ(highlighter->material, built_highlight);

  auto c = std::make_shared<kick::Material>();
  Build({}, {c});
  EXPECT_EQ(stadium->material, built_ground);
  EXPECT_EQ(highlighter->material, c);
}

TEST(MatchLooks, EveryCandidateLookTurnsUpOverManyMatches) {
  // The list keeps the materials alive across all engines, so the raw pointers gathered in the set
  // stay distinct and valid.
  std::vector<std::shared_ptr<kick::Material>> looks;
  for (int i = 0; i < 3; ++i) looks.push_back(std::make_shared<kick::Material>());
  std::set<kick::Material*> picked;
  // Fixed seeds give the same picks on each run, so the test cannot fail by chance.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    kick::Engine engine(seed);
    kick::MeshRenderer* renderer = nullptr;
    {
      // The pick happens as this batch closes, with no frame stepped. Only the stadium and its
      // looks are set, so creation must also cope with the other fields left unset.
      auto batch = engine.batch();
      auto& pitch = engine.create_object("Stadium");
      renderer = &pitch.add_component<kick::MeshRenderer>();
      auto& gm = engine.create_object("GameManager").add_component<GameManager>();
      gm.Stadium = &pitch;
      gm.GroundMaterials = looks;
    }
    picked.insert(renderer->material.get());
  }
  EXPECT_EQ(picked.size(), 3u);
  EXPECT_FALSE(picked.count(nullptr));
}

}  // namespace

}  // namespace game
