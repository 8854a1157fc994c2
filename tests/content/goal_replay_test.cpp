// The goal replay in the real match scene: it plays inside the referee's goal pause and never
// moves the referee's frames, draws only its ghosts and overlay while it shows, names the
// goal event's scorer, ends on any input, and leaves everything as it found it.

#include "flow/goal_replay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/match_scene_support.h"
#include "content/scenes/match_scene.h"
#include "flow/crowd_ambience.h"
#include "flow/play_recorder.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

using kick::GameObject;
using kick::Vec3;
using namespace match_scene;

// One match scene with the message panel over it, its event log kept.
class Match {
 public:
  explicit Match(bool with_replay) {
    Constants::TeamName = "Los Ninos FC";
    Constants::Opponent = "Brazil";
    engine.events().set_writer([this](const std::string& line) { events.push_back(line); });
    LoadMatchScene(engine, run_.store(), input);
    engine.templates().instantiate("Menu/MessageSystem");
    replay = engine.find_object_of_type<GoalReplay>();
    recorder = engine.find_object_of_type<PlayRecorder>();
    if (!with_replay) {
      replay->set_enabled(false);
      recorder->set_enabled(false);
    }
    // The user's kick-off, then a little open play.
    engine.run_frames(90);
    input.queue.push_back([](kick::Input& in) { in.press(kick::Key::Space); });
    engine.run_frames(10);
    input.queue.push_back([](kick::Input& in) { in.release(kick::Key::Space); });
    RunUntil([&] { return referee().state == PLAYING; }, 600);
    engine.run_frames(180);
  }
  ~Match() { engine.events().set_writer(nullptr); }

  InGameState_Script& referee() { return *InGameState_Script::instance; }
  GameObject& person(const char* name) { return *engine.find(name); }

  // Steps until `done` holds, at most `limit` frames; the frames it took.
  int RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      engine.step_frame();
    }
    ADD_FAILURE() << "not within " << limit << " frames";
    return limit;
  }

  // `toucher` plays the ball last, as a contact would report it, and the ball goes into the
  // goal at +z (the user's side scores) or -z. Returns once the referee has seen it.
  // The ball is taken off whoever had it first, so nobody else touches it on its way in.
  void Score(bool users, GameObject* toucher, GameObject* then = nullptr) {
    Sphere& sphere = *referee().sphere;
    sphere.set_owner(nullptr);
    GameObject& ball = sphere.game_object();
    ball.transform().set_position({0.5f, kPitchY + 0.6f, users ? 51.0f : -51.0f});
    ball.get_component<kick::RigidBody>()->set_velocity(Vec3(0));
    if (toucher) referee().BallTouchedBy(*toucher);
    if (then) referee().BallTouchedBy(*then);
    RunUntil([&] { return referee().state == GOAL; }, 10);
  }

  // Through the rest of the goal pause and the kick-off (the user's taker waits for a pass).
  void KickOff() {
    RunUntil([&] { return referee().state != GOAL; }, 1000);
    engine.run_frames(30);
    input.queue.push_back([](kick::Input& in) { in.press(kick::Key::Space); });
    engine.run_frames(10);
    input.queue.push_back([](kick::Input& in) { in.release(kick::Key::Space); });
    RunUntil([&] { return referee().state == PLAYING; }, 600);
    engine.run_frames(60);
  }

  FreshRun run_;
  QueuedInput input;
  std::vector<std::string> events;
  kick::Engine engine{7};
  GoalReplay* replay = nullptr;
  PlayRecorder* recorder = nullptr;
};

TEST(GoalReplay, PlaysInsideThePauseAndTheRefereeKeepsEveryFrame) {
  std::vector<std::string> without;
  int pause_without = 0;
  {
    Match m(false);
    m.Score(true, &m.person("Local_9"));
    pause_without = m.RunUntil([&] { return m.referee().state != GOAL; }, 1000);
    m.engine.run_frames(120);
    without = m.events;
  }

  Match m(true);
  m.Score(true, &m.person("Local_9"));
  const int starts = m.RunUntil([&] { return m.replay->showing(); }, 200);
  EXPECT_NEAR(starts, GoalReplay::kLiveMoment * 60, 1) << "the goal is seen live first";
  EXPECT_LT(m.replay->speed(), 1.0f) << "the pause has room for a slower replay";
  EXPECT_GE(m.replay->speed(), GoalReplay::kSlowest);
  int shown = 0, after = 0;
  while (m.referee().state == GOAL && shown + after < 1000) {
    (m.replay->showing() ? shown : after) += 1;
    EXPECT_TRUE(!m.replay->showing() || after == 0) << "it shows once, in one piece";
    m.engine.step_frame();
  }
  EXPECT_FALSE(m.replay->showing()) << "over before the kick-off is set up";
  EXPECT_EQ(starts + shown + after, pause_without) << "PREPARE_TO_KICK_OFF on the same frame";
  EXPECT_GE(after, GoalReplay::kTail * 60 - 1);
  EXPECT_GT(shown, 4 * 60) << "most of the pause is replay";
  m.engine.run_frames(120);
  EXPECT_EQ(m.events, without) << "the match runs exactly as it does without the replay";
}

// What a hidden or switched part was when the replay began; all of it must read the same after.
struct Looks {
  std::vector<bool> renderers;  // every mesh renderer's visible flag
  std::vector<bool> canvases;   // every canvas's enabled flag
  kick::Camera* main = nullptr;
  Vec3 camera_at{0};
  kick::Quat camera_turn{1, 0, 0, 0};
  bool follows = false;
  bool gui_hidden = false;
  size_t objects_tagged_main = 0;

  static Looks Of(kick::Engine& e) {
    Looks l;
    for (auto* r : e.find_objects_of_type<kick::MeshRenderer>()) l.renderers.push_back(r->visible);
    for (auto* c : kick::Canvas::all(e)) l.canvases.push_back(c->enabled());
    l.main = kick::Camera::main(e);
    l.camera_at = l.main->transform().position();
    l.camera_turn = l.main->transform().rotation();
    l.follows = e.find_object_of_type<Camera_Script>()->is_active_and_enabled();
    l.gui_hidden = e.gui().hidden();
    l.objects_tagged_main = e.find_all_with_tag("MainCamera", true).size();
    return l;
  }
  bool operator==(const Looks&) const = default;
};

TEST(GoalReplay, ShowsOnlyItsGhostsAndOverlayThenPutsEverythingBack) {
  Match m(true);
  m.Score(true, &m.person("Local_9"));
  const Looks before = Looks::Of(m.engine);
  GameObject* hud = m.engine.find_with_tag("HudMenu");
  ASSERT_TRUE(hud && hud->get_component<kick::Canvas>()->enabled());
  m.RunUntil([&] { return m.replay->showing(); }, 200);
  m.engine.run_frames(30);

  // Every part the live match draws that moves is hidden, and a ghost with its mesh and look
  // stands in for it; the nets and the selection marker are hidden too.
  std::vector<kick::MeshRenderer*> live, ghosts;
  for (auto* r : m.engine.find_objects_of_type<kick::MeshRenderer>())
    (r->game_object().parent() && r->game_object().parent()->name() == "GoalReplayGhosts" ? ghosts
                                                                                          : live)
        .push_back(r);
  ASSERT_GT(m.recorder->tracks(), 12u * 7);
  EXPECT_EQ(ghosts.size(), m.recorder->tracks() + 2) << "a ghost per part, and both nets";
  for (size_t i = 0; i < m.recorder->tracks(); ++i) {
    EXPECT_FALSE(m.recorder->renderer(i)->visible) << m.recorder->renderer(i)->name();
    EXPECT_EQ(ghosts[i]->mesh, m.recorder->renderer(i)->mesh);
    EXPECT_EQ(ghosts[i]->material, m.recorder->renderer(i)->material);
  }
  for (const char* name : {"Net", "SelectionMarker"})
    for (auto* r : live)
      if (r->name() == name) EXPECT_FALSE(r->visible) << name;

  // The replay's camera draws; no screen of the live match nor the GUI pass shows.
  kick::Camera* main = kick::Camera::main(m.engine);
  EXPECT_EQ(main->name(), "ReplayCamera");
  for (auto* c : kick::Canvas::all(m.engine))
    if (c->is_root() && c->enabled()) EXPECT_EQ(c->name(), "GoalReplayScreen");
  EXPECT_TRUE(m.engine.gui().hidden());
  EXPECT_TRUE(m.engine.gui().commands().empty());

  // The cheer is short: the stands roar on over the replay.
  auto* crowd = m.engine.find_object_of_type<CrowdAmbience>();
  m.engine.run_frames(60);
  EXPECT_GT(crowd->level, CrowdAmbience::kQuiet);

  m.RunUntil([&] { return !m.replay->showing(); }, 600);
  EXPECT_EQ(m.referee().state, GOAL);
  EXPECT_TRUE(Looks::Of(m.engine) == before) << "renderers, screens, camera, follow and GUI";
  EXPECT_FALSE(m.engine.find("GoalReplayScreen")) << "the overlay is off again";
}

// The name over the replay is the man the goal's event gives as "by".
TEST(GoalReplay, NamesTheGoalEventsScorerAndTheScore) {
  struct Case {
    const char* what;
    bool users;  // the ball goes in at the rivals' end
    const char* toucher;
    const char* then;
    const char* by;
    const char* shown;
    const char* score;
  };
  const Case cases[] = {
      // A keeper's touch on its way in leaves the goal to the striker.
      {"through the keeper", true, "Local_9", "Keeper_Oponent", "Local_9", "Marlow", "1 - 0"},
      {"an own goal", false, "Local_9", nullptr, "Local_9", "Marlow (OWN GOAL)", "1 - 1"},
  };
  Match m(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.Score(c.users, &m.person(c.toucher), c.then ? &m.person(c.then) : nullptr);
    std::string goal;
    for (const std::string& line : m.events)
      if (line.find("\"type\":\"goal\"") != std::string::npos) goal = line;
    EXPECT_THAT(goal, testing::HasSubstr(std::string("\"by\":\"") + c.by + "\""));
    m.RunUntil([&] { return m.replay->showing(); }, 200);
    EXPECT_EQ(m.replay->scorerText->text, c.shown);
    EXPECT_EQ(m.replay->scoreText->text, c.score);
    EXPECT_EQ(m.replay->myTeamText->text, "Los Ninos FC");
    EXPECT_EQ(m.replay->opponentText->text, "Brazil");
    m.replay->Skip();
    m.KickOff();
  }
}

TEST(GoalReplay, AnyKeyPressOrPadButtonEndsItAtOnce) {
  struct Case {
    const char* what;
    std::function<void(kick::Input&)> input;
  };
  const Case cases[] = {
      {"a key", [](kick::Input& in) { in.press(kick::Key::Enter); }},
      {"a finger or the mouse",
       [](kick::Input& in) {
         in.touch_down(0, {640, 360});
       }},
      {"a pad button", [](kick::Input& in) { in.press(kick::Key::PadB); }},
  };
  Match m(true);
  bool users = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.Score(users, &m.person(users ? "Local_9" : "Visit_10"));
    const Looks before = Looks::Of(m.engine);
    m.RunUntil([&] { return m.replay->showing(); }, 200);
    m.engine.run_frames(20);
    m.input.queue.push_back(c.input);
    m.engine.step_frame();
    EXPECT_FALSE(m.replay->showing());
    EXPECT_TRUE(Looks::Of(m.engine) == before);
    m.input.queue.push_back([](kick::Input& in) { in.clear(); });
    m.KickOff();
    users = !users;
  }
}

}  // namespace

namespace {

TEST(GoalReplay, HoldsStillWhileTheMatchIsPausedAndAPressThereIsNoSkip) {
  Match m(true);
  m.Score(true, &m.person("Local_9"));
  m.RunUntil([&] { return m.replay->showing(); }, 200);
  m.engine.run_frames(30);
  auto* camera = m.replay->camera.get();
  const Vec3 at = camera->transform().position();
  const kick::Quat turn = camera->transform().rotation();

  m.engine.time().set_time_scale(0);  // as the pause does
  m.input.queue.push_back([](kick::Input& in) { in.touch_down(0, {640, 360}); });
  m.engine.run_frames(120);
  EXPECT_TRUE(m.replay->showing());
  EXPECT_EQ(camera->transform().position(), at);
  EXPECT_EQ(camera->transform().rotation(), turn);

  m.input.queue.push_back([](kick::Input& in) { in.touch_up(0, {640, 360}); });
  m.engine.time().set_time_scale(1);
  m.engine.run_frames(30);
  EXPECT_TRUE(m.replay->showing()) << "it goes on where it was";
  EXPECT_NE(camera->transform().rotation(), turn);
}

TEST(GoalReplay, LeavingTheMatchMidReplayLeavesNothingOfItSwitchedOff) {
  Match m(true);
  m.Score(true, &m.person("Local_9"));
  m.RunUntil([&] { return m.replay->showing(); }, 200);
  auto* messages = m.engine.find_with_tag("MessageSystem")->get_component<kick::Canvas>();
  ASSERT_FALSE(messages->enabled());
  ASSERT_TRUE(m.engine.gui().hidden());

  m.engine.load_scene_now(kSceneIndex);  // a restart from the pause screen
  EXPECT_FALSE(m.engine.gui().hidden()) << "the GUI pass outlives the scene";
  EXPECT_TRUE(messages->enabled()) << "the message panel outlives the scene";
  m.engine.run_frames(60);
  EXPECT_FALSE(m.engine.find_object_of_type<GoalReplay>()->showing());
}

}  // namespace

}  // namespace game
