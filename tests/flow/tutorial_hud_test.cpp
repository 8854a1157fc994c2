// The first-match tutorial moves on when the player does what each step asks, on the HUD's
// own buttons and stick, and only at that step.

#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "flow/tutorial.h"
#include "input/input_controls.h"
#include "input/simple_joystick.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/messages.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

// Puts a tagged HudMenu with its buttons and stick into an engine of its own, so the tests act
// through the handlers of InputControls and SimpleJoystick. The tutorial is left to make_tutorial,
// because each test has to add it and step one frame before using it.
class TutorialFollowsTheHud : public ::testing::Test {
 protected:
  TutorialFollowsTheHud() {
    // Components added while a batch is open start up when it closes, so the tag and the stick are
    // in place by then.
    auto batch = engine.batch();
    hud = &engine.create_object("HudMenu");
    hud->set_tag("HudMenu");
    controls = &hud->add_component<InputControls>();
    stick = &engine.create_object("StickZone", hud).add_component<SimpleJoystick>();
  }
  // The tutorial overlay with its three instructions; started by the next frame.
  TutorialManager& make_tutorial(kick::Engine&) {
    // Stays open until the return, so the manager starts up with its three instructions already
    // listed.
    auto batch = engine.batch();
    kick::GameObject& root = engine.create_object("Tutorial");
    auto& tutorial = root.add_component<TutorialManager>();
    // The list order is the step order: tutorial.next is 0 for pass, 1 for steer and 2 for shoot,
    // and 3 once all are done.
    for (const char* name : {"pass", "steer", "shoot"})
      tutorial.Instructions.emplace_back(&engine.create_object(name, &root));
    return tutorial;
  }
  // A default event is enough, since the tests ask whether a drag was noticed and not where it
  // went.
  void drag() {
    kick::PointerEvent event;
    stick->on_drag(event);
  }

  // Declared before the engine, so the globals are reset before the engine exists and the
  // preference store outlives it; members are destroyed in reverse order.
  FreshRun run;
  kick::Engine engine;
  kick::GameObject* hud = nullptr;
  InputControls* controls = nullptr;
  SimpleJoystick* stick = nullptr;
};

// Pass moves the tutorial on only at step 0, Shoot only at step 2, and only while the
// tutorial may still be shown; the flag is set in every case.
TEST_F(TutorialFollowsTheHud, EachButtonAdvancesTheTutorialOnlyAtItsOwnStep) {
  // The last field is tutorial.next after the press: Shoot at step 2 gives 3, but at step 1 it
  // stays 1, and with the tutorial disallowed step 2 stays 2.
  struct Case {
    bool pass;  // else shoot
    int step;
    bool allowed;
    int then;
  } cases[] = {
      {true, 0, true, 1},  {true, 1, true, 1},  {true, 2, true, 2},  {true, 0, false, 0},
      {false, 0, true, 0}, {false, 1, true, 1}, {false, 2, true, 3}, {false, 2, false, 2},
  };
  TutorialManager& tutorial = make_tutorial(engine);
  engine.step_frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.pass ? "pass" : "shoot") << " at " << c.step
                                    << (c.allowed ? "" : " after completion"));
    // The rows share one tutorial, so each sets the permission, the flags and the step itself and
    // depends on no earlier row.
    PlayerPrefsManager::SetCanShowTutorial(c.allowed);
    // Cleared so that a flag left by the row before cannot pass for the one this press sets.
    Constants::pass = Constants::shoot = false;
    tutorial.next = c.step;
    if (c.pass)
      controls->PassButtonDown();
    else
      controls->ShootButtonDown();
    EXPECT_EQ(c.pass ? Constants::pass : Constants::shoot, true);
    EXPECT_EQ(tutorial.next, c.then);
  }
}

// Over the pause screen, the result or the wait for the whistle the HUD is hidden, and the
// tutorial pointing at its controls is hidden with it.
// On screen from the start, the HUD shown or not; it gives way while the time is held (a
// screen over the match) and while a message says something in the place they share.
// The message panel, as far as the tutorial sees it: something said or not.
class Board final : public kick::MessageBoard {
 public:
  void show_line(const std::string& text, float, float) override { said = !text.empty(); }
  void take_down() override { said = false; }
  bool saying() const override { return said; }
  bool said = false;
};

// On screen from the start, the HUD shown or not; it gives way while the time is held (a
// screen over the match) and while a message says something in the place they share.
TEST_F(TutorialFollowsTheHud, ItGivesWayToScreensOverTheMatchAndToMessages) {
  Board board;
  kick::Messages::of(engine).set_board(board);
  TutorialManager& tutorial = make_tutorial(engine);
  auto& group = tutorial.game_object().add_component<kick::CanvasGroup>();
  hud->set_active(false);  // the whistle's wait
  engine.step_frame();
  EXPECT_EQ(group.alpha, 1.0f);
  kick::Messages::of(engine).show("", 0.1f, 0.1f);  // the match's start: nothing said
  engine.step_frame();
  EXPECT_EQ(group.alpha, 1.0f);
  hud->set_active(true);
  engine.time().set_time_scale(0);
  engine.step_frame();
  EXPECT_EQ(group.alpha, 0.0f);
  engine.time().set_time_scale(1);
  engine.step_frame();
  EXPECT_EQ(group.alpha, 1.0f);
  kick::Messages::of(engine).show("GOAL !", 1, 1);
  engine.step_frame();
  EXPECT_EQ(group.alpha, 0.0f);
  kick::Messages::of(engine).dismiss();
  engine.step_frame();
  EXPECT_EQ(group.alpha, 1.0f) << "back once the message has gone";
  EXPECT_EQ(tutorial.next, 0);  // hidden, not moved on
  kick::Messages::of(engine).clear_board(board);
}

TEST_F(TutorialFollowsTheHud, ThePassShootPassSequenceCompletesTheTutorial) {
  TutorialManager& tutorial = make_tutorial(engine);
  engine.step_frame();
  controls->PassButtonDown();
  controls->PassButtonUp();
  ASSERT_EQ(tutorial.next, 1);
  // Takes next from 1 to 2 directly. Without it the Shoot press would find the steering step and
  // change nothing.
  tutorial.nextTutorial();  // the stick's step, done by a drag
  controls->ShootButtonDown();
  controls->ShootButtonUp();
  // The last press took next to 3; the manager gets one frame to finish and leave before the
  // checks.
  engine.step_frame();
  EXPECT_FALSE(TutorialManager::instance);
  EXPECT_FALSE(PlayerPrefsManager::GetCanShowTutorialStatus());
  // The default is 0, so reading 1 proves that the completion was really stored.
  EXPECT_EQ(PlayerPrefsManager::GetInt("Tutorial", 0), 1);
  // Nothing to advance any more: the buttons only set their flags.
  controls->PassButtonDown();
  EXPECT_TRUE(Constants::pass);
}

TEST_F(TutorialFollowsTheHud, TheFirstDragOfTheSteeringStepAdvancesTheTutorialOnce) {
  TutorialManager& tutorial = make_tutorial(engine);
  engine.step_frame();
  drag();
  EXPECT_EQ(tutorial.next, 0);  // the pass step is not the stick's
  tutorial.next = 1;
  drag();
  EXPECT_EQ(tutorial.next, 2);
  drag();
  drag();
  EXPECT_EQ(tutorial.next, 2);
  EXPECT_TRUE(tutorial.Instructions[2]->active_self());
  EXPECT_FALSE(tutorial.Instructions[1]->active_self());
}

TEST_F(TutorialFollowsTheHud, NoTutorialHookOnceTheTutorialWasCompleted) {
  TutorialManager& tutorial = make_tutorial(engine);
  engine.step_frame();
  PlayerPrefsManager::SetCanShowTutorial(false);
  tutorial.next = 1;
  drag();
  EXPECT_EQ(tutorial.next, 1);
}

// Keys and a gamepad finish the tutorial too, and its words and marker follow the device.
TEST_F(TutorialFollowsTheHud, TheKeysFinishItAndTheWordsFollowTheDevice) {
  TutorialManager& tutorial = make_tutorial(engine);
  kick::GameObject* marker = nullptr;
  {
    auto batch = engine.batch();
    for (int i = 0; i < 3; ++i) {
      kick::GameObject& step = *tutorial.Instructions[i];
      tutorial.Labels.emplace_back(
          &engine.create_object("label", &step).add_component<kick::Text>());
      tutorial.Texts.push_back(
          {"tap " + std::to_string(i), "key " + std::to_string(i), "pad " + std::to_string(i)});
    }
    marker = &engine.create_object("finger", tutorial.Instructions[0].get());
    tutorial.Pointers.emplace_back(marker);
  }
  kick::ScriptedInput keys;
  engine.set_input_source(&keys);
  engine.step_frame();
  EXPECT_EQ(tutorial.Labels[0]->text, "tap 0");
  EXPECT_TRUE(marker->active_self());

  const int64_t now = engine.time().scene_frame();
  keys.at(now + 1,
          [](kick::Input& in) {
            in.set_device(kick::Device::Keyboard);
            in.press(kick::Key::Space);
          })
      .at(now + 2, [](kick::Input& in) { in.release(kick::Key::Space); })
      .at(now + 3, [](kick::Input& in) { in.set_axis("Horizontal", 1); })
      .at(now + 4, [](kick::Input& in) {
        in.set_axis("Horizontal", 0);
        in.press(kick::Key::LeftControl);
      });
  engine.step_frame();
  EXPECT_EQ(tutorial.Labels[1]->text, "key 1");
  EXPECT_FALSE(marker->active_self());
  EXPECT_EQ(tutorial.next, 1);
  engine.run_frames(3);
  EXPECT_FALSE(PlayerPrefsManager::GetCanShowTutorialStatus());
  engine.step_frame();
  EXPECT_FALSE(TutorialManager::instance);
  engine.set_input_source(nullptr);
}

TEST(MatchController, HidesTheHudWhenTheRefereeBlowsTheFinalWhistle) {
  FreshRun run;
  kick::Engine engine;
  InGameState_Script* referee = nullptr;
  kick::GameObject* hud = nullptr;
  {
    auto batch = engine.batch();
    kick::GameObject& camera = engine.create_object("Main Camera");
    referee = &camera.add_component<InGameState_Script>();
    // Disabled so that no match logic runs; the test fires the whistle by hand.
    referee->set_enabled(false);
    hud = &engine.create_object("HUD");
    hud->set_tag("HudMenu");
    // Set inside the batch, so the manager knows its referee when it starts and can add its
    // listener to on_time_up.
    engine.create_object("GameManager").add_component<GameManager>().referee = referee;
  }
  engine.step_frame();
  // Makes the HUD visible first, or the final check could pass on a HUD that was hidden all along.
  GameManager::instance->ShowEveryThing();
  ASSERT_TRUE(hud->active_self());
  for (const auto& told : referee->on_time_up) told();
  EXPECT_FALSE(hud->active_self());
}

}  // namespace

}  // namespace game
