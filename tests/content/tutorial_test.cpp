/*
 * Exercises the three-step tutorial overlay through the HUD's own controls: Pass, then a drag of
 * the stick, then Shoot. A test gets the overlay either from a GameManager starting a match or
 * straight from its template, steps a frame so that it starts, then performs actions and checks
 * the step index, the visible panels and the saved flag. The overlay, its static instance and that
 * flag are shared state, so the order of actions and frames within a test matters.
 */
#include "flow/tutorial.h"

#include "flow/game_manager.h"
#include "flow_fixture.h"
#include "input/input_controls.h"
#include "input/simple_joystick.h"
#include "platform/animation/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

enum class Action { Pass, Drag, Shoot };

struct TutorialTest : FlowTest {
  InputControls* controls = nullptr;
  SimpleJoystick* stick = nullptr;

  void SetUp() override {
    FlowTest::SetUp();
    auto batch = engine.batch();
    auto& hud = engine.create_object("Controls");
    hud.set_tag("HudMenu");  // where the tutorial finds the buttons and the stick
    controls = &hud.add_component<InputControls>();
    stick = &hud.add_component<SimpleJoystick>();
  }
  // What the HUD's Pass and Shoot buttons and the stick do; only the matching step advances.
  void Perform(Action a) {
    // Left at its defaults: the tests count on the drag call itself, not on any distance moved.
    kick::PointerEvent drag;
    switch (a) {
      case Action::Pass:
        controls->PassButtonDown();
        controls->PassButtonUp();
        break;
      case Action::Drag:
        stick->on_drag(drag);
        break;
      case Action::Shoot:
        controls->ShootButtonDown();
        controls->ShootButtonUp();
        break;
    }
  }
  // Gives null if the template cannot be instantiated or its root lacks the component. The caller
  // must step a frame before relying on the tutorial having started.
  TutorialManager* Open() {
    auto* root = engine.templates().instantiate("Menu/Tutorial");
    return root ? root->get_component<TutorialManager>() : nullptr;
  }
  // One flag per panel, in instruction order, so {false, true, false} means that only the second
  // step is showing.
  static std::vector<bool> Visible(const TutorialManager& t) {
    std::vector<bool> v;
    for (auto& panel : t.Instructions) v.push_back(panel->active_self());
    return v;
  }
  // Opens no tutorial itself; the GameManager decides that from the saved flag once frames run.
  void StartMatch() {
    auto batch = engine.batch();
    auto& hud = engine.create_object("Hud");
    hud.set_tag("HudMenu");
    engine.create_object("GameManager").add_component<GameManager>();
  }
};

TEST_F(TutorialTest, FirstMatchShowsThePassInstructionFromTheFirstFrame) {
  StartMatch();
  engine.step_frame();
  ASSERT_TRUE(TutorialManager::instance);
  TutorialManager& t = *TutorialManager::instance;
  ASSERT_EQ(t.Instructions.size(), 3u);
  EXPECT_EQ(Visible(t), (std::vector<bool>{true, false, false}));
  // Shown, not only active, through the second before the whistle (no HUD yet).
  auto* group = t.game_object().get_component<kick::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // One frame has already run, so these 59 bring the total to 60, one second at 60 frames a
  // second.
  for (int frame = 1; frame < 60; ++frame) {
    engine.step_frame();
    ASSERT_EQ(group->alpha, 1.0f) << "frame " << frame;
  }
  EXPECT_EQ(t.next, 0);
  EXPECT_EQ(Visible(t), (std::vector<bool>{true, false, false}));
}

TEST_F(TutorialTest, PassThenDragsThenShootCompletesItForGood) {
  TutorialManager* t = Open();
  ASSERT_NE(t, nullptr);
  engine.step_frame();
  // Taken while the object lives, because this reference turns false once it is destroyed, whereas
  // the raw pointer t would dangle.
  kick::Ref<kick::GameObject> root = &t->game_object();

  struct Step {
    Action action;
    int next;
    std::vector<bool> visible;
  };
  const Step steps[] = {
      {Action::Shoot, 0, {true, false, false}},  // the wrong button does not advance
      {Action::Drag, 0, {true, false, false}},  {Action::Pass, 1, {false, true, false}},
      {Action::Pass, 1, {false, true, false}},  {Action::Drag, 2, {false, false, true}},
      {Action::Drag, 2, {false, false, true}},  // several drags advance once
      {Action::Drag, 2, {false, false, true}},  {Action::Pass, 2, {false, false, true}},
  };
  for (const Step& s : steps) {
    Perform(s.action);
    EXPECT_EQ(t->next, s.next);
    EXPECT_EQ(Visible(*t), s.visible);
  }
  // Step 2 is reached but not finished, so the flag must still allow the tutorial.
  EXPECT_TRUE(PlayerPrefsManager::GetCanShowTutorialStatus());

  Perform(Action::Shoot);
  Perform(Action::Shoot);  // same frame: already past the last step
  EXPECT_FALSE(PlayerPrefsManager::GetCanShowTutorialStatus());
  // The default of -1 tells a key that was never written from the stored 1.
  EXPECT_EQ(PlayerPrefsManager::GetInt("Tutorial", -1), 1);
  engine.step_frame();
  EXPECT_FALSE(root);
  EXPECT_FALSE(TutorialManager::instance);
  // With no instance left, asking for a step must still answer false.
  EXPECT_FALSE(TutorialManager::AtStep(0));

  StartMatch();
  seconds(1);
  EXPECT_EQ(screens("Menu/Tutorial"), 1);  // only the one opened by hand above
  EXPECT_FALSE(TutorialManager::instance);
}

TEST_F(TutorialTest, NothingAdvancesOnceTheTutorialIsDone) {
  TutorialManager* t = Open();
  engine.step_frame();
  // Clears the flag while the overlay is still open at step 0, where Pass would otherwise move it
  // to 1.
  PlayerPrefsManager::SetCanShowTutorial(false);
  Perform(Action::Pass);
  EXPECT_EQ(t->next, 0);
}

TEST_F(TutorialTest, EmptyInstructionListShowsNothingAndCompletes) {
  TutorialManager* t;
  {
    auto batch = engine.batch();
    // Built by hand rather than from the template, so the instruction list stays empty.
    t = &engine.create_object("Tutorial").add_component<TutorialManager>();
  }
  engine.step_frame();
  EXPECT_EQ(t->next, 0);
  // With no instructions, a single advance from 0 is already past the end and completes the
  // tutorial.
  t->nextTutorial();
  EXPECT_FALSE(PlayerPrefsManager::GetCanShowTutorialStatus());
  engine.step_frame();
  EXPECT_FALSE(TutorialManager::instance);
}

TEST_F(TutorialTest, FingerBobsBetweenItsPlaceAndItsTargetHeight) {
  TutorialManager* t = Open();
  engine.step_frame();  // the tutorial's start
  engine.step_frame();  // the visible finger's start
  kick::GameObject* finger = find_in(*t->Instructions[0], "Finger");
  ASSERT_NE(finger, nullptr);
  auto* move = finger->get_component<TutorialFingerMove>();
  auto* tween = finger->get_component<kick::Tween>();
  ASSERT_NE(tween, nullptr);
  EXPECT_EQ(tween->kind(), kick::Tween::Kind::moveTo);
  const auto& s = tween->settings();
  // Only the height has a target; x and z stay unset, so the finger keeps its place sideways and
  // in depth.
  EXPECT_EQ(s.y, move->position.y);
  EXPECT_FALSE(s.x.has_value());
  EXPECT_FALSE(s.z.has_value());
  EXPECT_TRUE(s.islocal);
  EXPECT_EQ(s.time, move->Time);
  EXPECT_EQ(s.looptype, kick::LoopType::pingPong);
  EXPECT_EQ(s.easetype, kick::EaseType::easeInOutSine);

  const kick::Vec3 placed = finger->transform().local_position();
  float highest = placed.y, lowest = placed.y;
  // 0.6 s is 36 frames at 60 a second, so 144 frames cover two strokes out and two back.
  for (int i = 0; i < 4 * 36; ++i) {  // four strokes of 0.6 s
    engine.step_frame();
    kick::Vec3 p = finger->transform().local_position();
    EXPECT_FLOAT_EQ(p.x, placed.x);
    EXPECT_FLOAT_EQ(p.z, placed.z);
    highest = std::max(highest, p.y);
    lowest = std::min(lowest, p.y);
  }
  // Positions are sampled once a frame and may miss the exact turning point, hence the tolerance.
  EXPECT_NEAR(highest, move->position.y, 0.5f);
  EXPECT_NEAR(lowest, placed.y, 0.5f);

  // The fingers of later instructions wait until their panel shows.
  kick::GameObject* later = find_in(*t->Instructions[1], "Finger");
  EXPECT_EQ(later->get_component<kick::Tween>(), nullptr);
  // Moves to step 1, which activates the second panel; its finger gets a tween only when it
  // starts, on the next frame.
  Perform(Action::Pass);
  engine.step_frame();
  EXPECT_NE(later->get_component<kick::Tween>(), nullptr);
}

TEST_F(TutorialTest, OverlayNeverTakesATapFromTheHud) {
  TutorialManager* t = Open();
  engine.step_frame();
  auto* events_system = kick::EventSystem::current(engine);
  ASSERT_NE(events_system, nullptr);
  for (auto& panel : t->Instructions) {
    // Only the first panel shows at the start, and a hidden one could not prove that it lets taps
    // through.
    panel->set_active(true);
    for (const char* name : {"Banner", "Finger"}) {
      auto* rect = find_in(*panel, name)->get_component<kick::RectTransform>();
      EXPECT_EQ(events_system->hit_test(engine, rect->screen_rect().center()), nullptr) << name;
    }
  }
}

}  // namespace

}  // namespace game
