// The window layer against a real match scene: how soon a press reaches the player
// through SDL's queue, the on-screen controls that make way for a controller, and the
// pause and silence when the window loses the focus.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/focus_guard.h"
#include "app/on_screen_controls.h"
#include "content/content.h"
#include "content/scenes/match_scene.h"
#include "flow/game_manager.h"
#include "input/virtual_input.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "players/player.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"
#include "window/sdl_input.h"

using namespace game;

namespace {

using kick::GameObject;
using kick::app::FocusGuard;
using kick::app::OnScreenControls;
using kick::window::SdlInput;

// The HUD shows one second into the match; the kick-off waits for the user's Pass.
constexpr int kHudFrames = 61;

class WindowMatchTest : public ::testing::TestWithParam<uint64_t> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    store_->set_string(PlayerPrefsManager::kLocalKitKey, "Blue");
    store_->set_string(PlayerPrefsManager::kVisitKitKey, "Red");
    kick::log::set_quiet(true);
    engine_ = std::make_unique<kick::Engine>(GetParam());
    engine_->screen() = {1280, 720};
    engine_->set_input_source(&input_);
    install_content(*engine_);
    engine_->load_scene_now(match_scene::kSceneIndex);
  }
  void TearDown() override {
    engine_->set_input_source(nullptr);
    engine_.reset();
    kick::log::set_quiet(false);
  }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    push(e);
  }
  // A left-button event at a point given in engine pixels from the bottom left.
  void mouse(bool down, kick::Vec2 at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(engine_->screen().height - at.y);
    push(e);
  }
  void pad_stick(Sint16 x) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = x;
    push(e);
  }

  GameObject* hud_child(const char* name) {
    GameObject* hud = engine_->find_with_tag(OnScreenControls::kHudTag, true);
    if (!hud) return nullptr;
    std::vector<GameObject*> open{hud};
    while (!open.empty()) {
      GameObject* o = open.back();
      open.pop_back();
      if (o->name() == name) return o;
      for (auto* child : o->transform().children()) open.push_back(&child->game_object());
    }
    return nullptr;
  }
  int count_named(const char* name) {
    int n = 0;
    for (GameObject* o : engine_->find_all_with_tag("Untagged", true)) n += o->name() == name;
    return n;
  }
  kick::Vec2 centre_of(const char* name) {
    GameObject* o = hud_child(name);
    if (!o) return {-1, -1};
    auto r = o->get_component<kick::RectTransform>()->screen_rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // The user's player waiting to kick off, or null.
  Player_Script* taker() {
    for (GameObject* o : engine_->find_all_with_tag("PlayerTeam1"))
      if (auto* p = o->get_component<Player_Script>(); p && p->state == Player_Script::KICK_OFFER)
        return p;
    return nullptr;
  }
  // Frames (counting the one the press arrives in) until the taker leaves KICK_OFFER for
  // PASSING, at most `limit`; -1 if it never does.
  int frames_until_pass(Player_Script& p, int limit) {
    for (int f = 1; f <= limit; ++f) {
      engine_->step_frame();
      if (p.state == Player_Script::PASSING) return f;
    }
    return -1;
  }

  FreshRun run_;
  kick::PrefsStore* store_ = &run_.store();
  std::unique_ptr<kick::Engine> engine_;
  SdlInput input_;
};

TEST_P(WindowMatchTest, SpacePressedOnFrameNIsPlayedByFrameNPlus2) {
  engine_->run_frames(kHudFrames);
  Player_Script* p = taker();
  ASSERT_NE(p, nullptr) << "the user's side kicks off the match";
  key(SDL_SCANCODE_SPACE, true);
  const int seen = frames_until_pass(*p, 3);
  EXPECT_GE(seen, 1);
  EXPECT_LE(seen, 3) << "the press came on frame N; by N+2 the kick-off pass must be under way";
}

TEST_P(WindowMatchTest, PassButtonTappedOnFrameNIsPlayedByFrameNPlus2) {
  engine_->run_frames(kHudFrames);
  Player_Script* p = taker();
  ASSERT_NE(p, nullptr);
  const kick::Vec2 pass = centre_of("PassButton");
  ASSERT_GT(pass.x, 0);
  // A quick tap: down in one frame, up in the next, as a mouse click or a finger gives it.
  mouse(true, pass);
  engine_->step_frame();
  EXPECT_TRUE(Constants::pass) << "the button took the press in its own frame";
  if (p->state == Player_Script::PASSING) return;
  mouse(false, pass);
  const int seen = frames_until_pass(*p, 2);
  EXPECT_NE(seen, -1) << "the tap on frame N never reached the player by frame N+2";
}

INSTANTIATE_TEST_SUITE_P(Seeds, WindowMatchTest, ::testing::Values(1, 2, 3, 4, 5, 6));

// Controls and focus do not depend on the seed.
class WindowControlsTest : public WindowMatchTest {};

TEST_P(WindowControlsTest, ControllerPlayHidesTheTouchControlsUntilTheNextPress) {
  OnScreenControls controls;
  engine_->run_frames(kHudFrames);
  auto shown = [&](const char* name) {
    GameObject* o = hud_child(name);
    return o && o->active_self();
  };
  for (const char* name : OnScreenControls::kControlNames)
    ASSERT_NE(hud_child(name), nullptr) << "the HUD has no \"" << name << "\"";

  pad_stick(32000);
  engine_->step_frame();
  controls.update(*engine_, input_.on_screen_controls_wanted());
  for (const char* name : OnScreenControls::kControlNames) EXPECT_FALSE(shown(name)) << name;
  EXPECT_TRUE(shown("PauseButton")) << "the pause button serves every device";

  mouse(true, {640, 360});
  engine_->step_frame();
  controls.update(*engine_, input_.on_screen_controls_wanted());
  for (const char* name : OnScreenControls::kControlNames) EXPECT_TRUE(shown(name)) << name;
}

TEST_P(WindowControlsTest, LosingFocusPausesTheMatchAndSilencesItUntilItReturns) {
  FocusGuard focus;
  engine_->run_frames(kHudFrames);
  ASSERT_GT(engine_->time().time_scale(), 0);
  focus.focus_lost(*engine_);
  engine_->step_frame();
  EXPECT_EQ(engine_->time().time_scale(), 0);
  EXPECT_NE(engine_->find("PauseMenu"), nullptr) << "paused through the game's own pause screen";
  EXPECT_EQ(kick::AudioListener::volume(*engine_), 0);

  // The game asks for its volume while the window is away: kept for later, not heard.
  kick::AudioListener::set_volume(*engine_, 0.8f);
  focus.after_frame(*engine_);
  EXPECT_EQ(kick::AudioListener::volume(*engine_), 0);

  focus.focus_lost(*engine_);  // a second loss changes nothing
  focus.focus_gained(*engine_);
  EXPECT_FLOAT_EQ(kick::AudioListener::volume(*engine_), 0.8f);
  EXPECT_EQ(engine_->time().time_scale(), 0) << "the player resumes from the pause screen";
  EXPECT_EQ(count_named("PauseMenu"), 1);
}

TEST_P(WindowControlsTest, LosingFocusLeavesAHeldMatchAlone) {
  FocusGuard focus;
  engine_->run_frames(kHudFrames);
  GameManager::instance->PauseGame();
  engine_->step_frame();
  focus.focus_lost(*engine_);
  engine_->step_frame();
  EXPECT_EQ(count_named("PauseMenu"), 1) << "no second pause screen over the first";
}

INSTANTIATE_TEST_SUITE_P(OneSeed, WindowControlsTest, ::testing::Values(1));

}  // namespace
