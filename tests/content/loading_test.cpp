#include "flow/loading.h"

#include <cmath>

#include "flow_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {

struct LoadingTest : FlowTest {
  int built[2] = {0, 0};

  void SetUp() override {
    FlowTest::SetUp();
    engine.register_scene(0, [this](kick::Engine&) { ++built[0]; });
    engine.register_scene(1, [this](kick::Engine&) { ++built[1]; });
  }
  Loading& Open(int scene) {
    Constants::scenetoload = scene;
    return *engine.templates().instantiate("Menu/Loading")->get_component<Loading>();
  }
  static std::string text(const Loading& l) { return l.loadingText->text; }
  static float fill(const Loading& l) { return l.loadingBar->fill_amount; }
};

TEST_F(LoadingTest, BarFillsOverThreeSecondsThenTheSceneLoads) {
  Loading& loading = Open(1);
  EXPECT_EQ(loading.loadingTime, 3.0f);
  engine.step_frame();  // start: banner up, routine running
  EXPECT_EQ(ads, std::vector<std::string>{"ShowRectBannerAd"});
  EXPECT_EQ(text(loading), "0%");
  EXPECT_EQ(fill(loading), 0.0f);

  seconds(1.5);
  EXPECT_EQ(text(loading), "50%");
  EXPECT_FLOAT_EQ(fill(loading), 0.5f);

  engine.run_frames(89);  // 2.983 s after the start
  EXPECT_EQ(text(loading), "99%");
  EXPECT_EQ(built[1], 0);
  EXPECT_EQ(engine.scene_index(), -1);

  engine.step_frame();  // 3 s: the load is requested and replaces the screen
  EXPECT_EQ(built[1], 1);
  EXPECT_EQ(engine.scene_index(), 1);
  ASSERT_EQ(of_type("scene").size(), 1u);
  EXPECT_EQ(of_type("scene")[0]["index"], 1);
  EXPECT_EQ(engine.find_object_of_type<Loading>(), nullptr);
  EXPECT_EQ(ads, (std::vector<std::string>{"ShowRectBannerAd", "DestroyRectBannerAd"}));
  seconds(4);
  EXPECT_EQ(built[1], 1);
}

TEST_F(LoadingTest, LoadsTheMenuSceneWhenAskedTo) {
  Open(0);
  seconds(3.1);
  EXPECT_EQ(built[0], 1);
  EXPECT_EQ(built[1], 0);
}

TEST_F(LoadingTest, WaitIsInGameTime) {
  Open(1);
  engine.step_frame();
  engine.time().set_time_scale(0);
  seconds(10);
  EXPECT_EQ(built[1], 0);
  engine.time().set_time_scale(1);
  seconds(3.05);
  EXPECT_EQ(built[1], 1);
}

// Fresh engine, no frame run: the scene time is exactly 0, so `initializeTime` = -e puts
// the screen e seconds in.
TEST_F(LoadingTest, PercentageIsFlooredAndRunsBackAfterLoadingTime) {
  struct Case {
    double elapsed;
    const char* text;
    float fill;
  };
  const Case cases[] = {
      // The start a rounding ahead of the clock (a float start late in a long scene):
      // nothing has passed yet, rather than a bar below empty that never moves again.
      {-2e-5, "0%", 0.0f},  {0.0, "0%", 0.0f},      {0.75, "25%", 0.25f},
      {1.5, "50%", 0.5f},   {2.997, "99%", 0.999f}, {3.0, "100%", 1.0f},
      {3.75, "75%", 0.75f}, {4.5, "50%", 0.5f},     {6.0, "0%", 0.0f},
  };
  Loading& loading = Open(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    loading.startTime = 0;
    loading.initializeTime = static_cast<float>(-c.elapsed);
    loading.CountDown();
    EXPECT_EQ(text(loading), c.text);
    EXPECT_NEAR(fill(loading), c.fill, 1e-5);
  }
}

// Replay, Restart and Main Menu open the screen minutes into the match scene: the bar
// starts at 0% and fills as on a fresh scene.
TEST_F(LoadingTest, OpenedLateInALongSceneItStartsFromNothing) {
  for (double at : {245.3167, 1000.0 / 3}) {
    SCOPED_TRACE(at);
    seconds(at - engine.time().scene_time());
    Loading& loading = Open(7);
    engine.step_frame();  // started
    // Its start as a float, rounded up past the clock.
    loading.initializeTime = std::nextafter(static_cast<float>(engine.time().scene_time()), 1e9f);
    loading.startTime = 0;
    loading.CountDown();
    EXPECT_EQ(text(loading), "0%");
    seconds(1.6);
    EXPECT_EQ(text(loading), "53%");
    engine.destroy(loading.game_object());
  }
}

TEST_F(LoadingTest, RefreshStopsOnceTwiceTheLoadingTimeHasPassed) {
  Loading& loading = Open(7);  // no such scene: the screen stays up
  seconds(4.5);
  EXPECT_EQ(text(loading), "50%");
  seconds(1.5);
  // Past 2 × loadingTime the bar has run empty; from then on nothing changes.
  seconds(0.1);
  const std::string last_text = text(loading);
  const float last_fill = fill(loading);
  EXPECT_LE(last_fill, 0.0f);
  EXPECT_GT(loading.startTime, loading.loadingTime);
  seconds(5);
  EXPECT_EQ(text(loading), last_text);
  EXPECT_EQ(fill(loading), last_fill);
}

TEST_F(LoadingTest, TimeThatIsNotANumberStopsTheRefresh) {
  Loading& loading = Open(1);
  loading.loadingTime = std::nanf("");
  loading.loadingText->text = "kept";
  engine.run_frames(3);
  EXPECT_EQ(text(loading), "kept");
}

}  // namespace

}  // namespace game
