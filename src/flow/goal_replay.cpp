#include "flow/goal_replay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "flow/match_report.h"
#include "flow/play_recorder.h"
#include "match/in_game_state.h"
#include "match/pitch_triggers.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"
#include "progress/constants.h"

namespace game {

namespace {

constexpr double kFramesPerSecond = 60.0;

// A ghost takes the live part's mesh and look afresh each time: a kit may have changed.
void Dress(kick::GameObject& ghost, const kick::MeshRenderer& live) {
  if (auto* r = ghost.get_component<kick::MeshRenderer>()) {
    r->mesh = live.mesh;
    r->material = live.material;
  }
}

void SetPose(kick::Transform& t, const PlayRecorder::Pose& pose) {
  t.set_position(pose.position);
  t.set_rotation(pose.rotation);
  t.set_local_scale(pose.scale);
}

const char* SkipHint(kick::Device device) {
  switch (device) {
    case kick::Device::Keyboard:
      return "PRESS ANY KEY TO SKIP";
    case kick::Device::Gamepad:
      return "PRESS A BUTTON TO SKIP";
    case kick::Device::Touch:
      break;
  }
  return "TAP TO SKIP";
}

}  // namespace

void GoalReplay::frame_step() {
  InGameState_Script* rules = referee.get();
  PlayRecorder* rec = recorder.get();
  if (!rules || !rec) return;
  const float dt = engine().time().delta();
  const bool in_goal = rules->state == GOAL;
  const bool goal_now = in_goal && !inGoal_;
  inGoal_ = in_goal;

  if (showing_) {
    // Frozen with the match: the screen over it covers the replay's marks too, and a press
    // on it is not a skip.
    if (kick::GameObject* marks = screen.get()) marks->set_active(dt > 0);
    if (dt <= 0) return;
    // Ends a little before the referee's pause does, whatever the clip had left.
    if (!in_goal || rules->GoalPauseLeft() < kTail || AnyInput()) return End();
    playhead_ += speed_ * dt * kFramesPerSecond;
    if (playhead_ > static_cast<double>(clipEnd_)) return End();
    Play();
    return;
  }
  if (goal_now) {
    goalFrame_ = rec->recorded();  // this frame's poses are the next the recorder keeps
    wait_ = kLiveMoment;
  }
  if (!in_goal) {
    wait_ = -1;
    return;
  }
  if (wait_ < 0) return;
  wait_ -= dt;
  if (wait_ < 0) Begin();
}

void GoalReplay::on_disable() {
  if (showing_) End();
}

void GoalReplay::Skip() {
  if (showing_) End();
}

void GoalReplay::Begin() {
  InGameState_Script* rules = referee.get();
  PlayRecorder* rec = recorder.get();
  if (!rules || !rec || rec->tracks() == 0) return;
  const double room = rules->GoalPauseLeft() - kTail;
  if (room < kShortest) return;
  const int64_t last =
      std::min(rec->recorded() - 1, goalFrame_ + static_cast<int64_t>(kAfter * kFramesPerSecond));
  int64_t first =
      std::max(rec->oldest(), goalFrame_ - static_cast<int64_t>(kBefore * kFramesPerSecond));
  // Too little kept (a goal straight after the last replay): nothing worth showing.
  if (last - first < static_cast<int64_t>(kShortest * kFramesPerSecond)) return;
  double length = static_cast<double>(last - first) / kFramesPerSecond;
  if (length > room) {
    first = last - static_cast<int64_t>(room * kFramesPerSecond);
    length = static_cast<double>(last - first) / kFramesPerSecond;
  }
  speed_ = static_cast<float>(std::clamp(length / room, double{kSlowest}, 1.0));
  playhead_ = static_cast<double>(first);
  clipEnd_ = last;

  MakeGhosts();
  rec->paused = true;
  goalSign_ = rec->pose(std::min(goalFrame_, last), ballTrack_).position.z < 0 ? -1.0f : 1.0f;
  focus_ = rec->pose(first, ballTrack_).position;

  if (scorerText) scorerText->text = ScorerName();
  // Names with labels of their own fit them each (a long name cannot push the score out).
  const bool named_apart = myTeamText && opponentText;
  if (named_apart) {
    myTeamText->text = Constants::TeamName;
    opponentText->text = Constants::Opponent;
  }
  if (scoreText)
    scoreText->text =
        named_apart ? fmt::format("{} - {}", rules->score_local, rules->score_visiting)
                    : fmt::format("{}   {} - {}   {}", Constants::TeamName, rules->score_local,
                                  rules->score_visiting, Constants::Opponent);
  if (skipText) skipText->text = SkipHint(engine().input().device());

  Hide();
  // The replay's banner says who scored: the live "GOAL !" goes, rather than lie over it.
  kick::Messages::of(engine()).dismiss();
  showing_ = true;
  Play();
}

void GoalReplay::MakeGhosts() {
  PlayRecorder& rec = *recorder;
  if (!ghostRoot_) {
    ghostRoot_ = &engine().create_object("GoalReplayGhosts");
    ghosts_.clear();
    for (size_t i = 0; i < rec.tracks(); ++i) {
      kick::GameObject& g = engine().create_object("Ghost", ghostRoot_.get());
      g.add_component<kick::MeshRenderer>();
      ghosts_.emplace_back(&g);
    }
    nets_.clear();
    for (Goal_Script* goal : engine().find_objects_of_type<Goal_Script>()) {
      kick::MeshRenderer* live = goal->red.get();
      if (!live || !live->mesh) continue;
      kick::GameObject& g = engine().create_object("GhostNet", ghostRoot_.get());
      auto& r = g.add_component<kick::MeshRenderer>();
      auto mesh = std::make_shared<kick::Mesh>(*live->mesh);
      mesh->set_vertices(goal->arrayOriginalVertices);
      r.mesh = mesh;
      nets_.push_back({goal, &g, mesh, false});
    }
  }
  ballTrack_ = 0;
  const Sphere* ball = referee ? referee->sphere.get() : nullptr;
  for (size_t i = 0; i < ghosts_.size() && i < rec.tracks(); ++i) {
    const kick::MeshRenderer* live = rec.renderer(i);
    if (!live || !ghosts_[i]) continue;
    Dress(*ghosts_[i], *live);
    if (ball && &live->game_object() == &ball->game_object()) ballTrack_ = i;
  }
  for (GhostNet& net : nets_) {
    const kick::MeshRenderer* live = net.goal ? net.goal->red.get() : nullptr;
    if (!live || !net.ghost) continue;
    if (auto* r = net.ghost->get_component<kick::MeshRenderer>()) r->material = live->material;
    kick::Transform& t = net.ghost->transform();
    t.set_position(live->transform().position());
    t.set_rotation(live->transform().rotation());
    t.set_local_scale(live->transform().lossy_scale());
  }
  ghostRoot_->set_active(true);
}

void GoalReplay::Hide() {
  hiddenParts_.clear();
  auto hide = [&](kick::MeshRenderer* r) {
    if (!r || !r->visible) return;
    r->visible = false;
    hiddenParts_.emplace_back(r);
  };
  PlayRecorder& rec = *recorder;
  for (size_t i = 0; i < rec.tracks(); ++i) hide(rec.renderer(i));
  for (GhostNet& net : nets_)
    if (net.goal) hide(net.goal->red.get());
  for (kick::GameObject* marker : engine().find_all_with_tag(match_tags::kSelectionMarker, true))
    for (kick::MeshRenderer* r : marker->get_components<kick::MeshRenderer>()) hide(r);

  // Every screen now up belongs to the live match (the HUD, a message, the tutorial); one
  // that opens during the replay, such as the pause, comes up over it.
  hiddenCanvases_.clear();
  for (kick::Canvas* c : kick::Canvas::all(engine())) {
    if (!c->enabled() || !c->is_root() || &c->game_object() == screen.get()) continue;
    c->set_enabled(false);
    hiddenCanvases_.emplace_back(c);
  }
  guiWasHidden_ = engine().gui().hidden();
  engine().gui().set_hidden(true);

  // The live camera stays where it is (the referee rides on it and steers by it); the
  // replay's own stands in as the main camera while it plays.
  liveCamera_ = kick::Camera::main(engine());
  if (kick::Camera* live = liveCamera_.get()) live->set_enabled(false);
  if (kick::Camera* own = camera.get()) {
    own->game_object().set_tag(std::string(match_tags::kMainCamera));
    own->game_object().set_active(true);
  }
  if (screen) screen->set_active(true);
}

void GoalReplay::End() {
  showing_ = false;
  wait_ = -1;
  if (screen) screen->set_active(false);
  if (kick::Camera* own = camera.get()) {
    own->game_object().set_active(false);
    own->game_object().set_tag("Untagged");
  }
  if (kick::Camera* live = liveCamera_.get()) live->set_enabled(true);
  liveCamera_.reset();
  engine().gui().set_hidden(guiWasHidden_);
  for (const auto& c : hiddenCanvases_)
    if (c) c->set_enabled(true);
  hiddenCanvases_.clear();
  for (const auto& r : hiddenParts_)
    if (r) r->visible = true;
  hiddenParts_.clear();
  if (ghostRoot_) ghostRoot_->set_active(false);
  if (PlayRecorder* rec = recorder.get()) {
    // The pause is no play: the next replay starts from the frames after it.
    rec->paused = false;
    rec->Clear();
  }
}

void GoalReplay::Play() {
  const PlayRecorder& rec = *recorder;
  const int64_t a = static_cast<int64_t>(std::floor(playhead_));
  const int64_t b = std::min(a + 1, clipEnd_);
  const float f = static_cast<float>(playhead_ - static_cast<double>(a));
  for (size_t i = 0; i < ghosts_.size() && i < rec.tracks(); ++i) {
    kick::GameObject* g = ghosts_[i].get();
    if (!g) continue;
    const PlayRecorder::Pose& pa = rec.pose(a, i);
    const PlayRecorder::Pose& pb = rec.pose(b, i);
    // A part that shows or goes between two frames takes the nearer one whole.
    if (pa.scale == kick::Vec3(0) || pb.scale == kick::Vec3(0)) {
      SetPose(g->transform(), f < 0.5f ? pa : pb);
      continue;
    }
    SetPose(g->transform(),
            {glm::mix(pa.position, pb.position, f), glm::slerp(pa.rotation, pb.rotation, f),
             glm::mix(pa.scale, pb.scale, f)});
  }

  const kick::Vec3 ball = GhostBall();
  for (GhostNet& net : nets_) {
    Goal_Script* goal = net.goal.get();
    kick::MeshRenderer* live = goal ? goal->red.get() : nullptr;
    if (!live || !net.mesh) continue;
    const auto* volume = goal->game_object().get_component<kick::Collider>();
    if (volume && volume->bounds().contains(ball)) {
      net.mesh->set_vertices(Goal_Script::Bulged(goal->arrayOriginalVertices, net.mesh->normals,
                                                 live->transform(), ball));
      net.bulged = true;
    } else if (net.bulged) {
      net.mesh->set_vertices(goal->arrayOriginalVertices);
      net.bulged = false;
    }
  }

  kick::Camera* own = camera.get();
  if (!own) return;
  focus_ += (ball - focus_) * kFollow;
  kick::Transform& t = own->transform();
  const float side = focus_.x * cameraSideways;
  t.set_position({cameraPlace.x + side, cameraPlace.y, goalSign_ * (goalLine + cameraPlace.z)});
  // Aimed a little up the pitch from the ball: with the ball in the net the picture shows the
  // goal and the play before it rather than the stands under the camera.
  t.look_at(focus_ - kick::Vec3{0, 0, goalSign_ * cameraLead});
  // Play far up the pitch is drawn closer, so the build-up is not a scatter of small figures.
  const float distance = std::max(glm::length(focus_ - t.position()), 1.0f);
  own->field_of_view =
      std::clamp(glm::degrees(2 * std::atan(viewHeight / 2 / distance)), narrowestView, widestView);
}

kick::Vec3 GoalReplay::GhostBall() const {
  if (ballTrack_ < ghosts_.size())
    if (kick::GameObject* g = ghosts_[ballTrack_].get()) return g->transform().position();
  return kick::Vec3(0);
}

std::string GoalReplay::ScorerName() const {
  const InGameState_Script* rules = referee.get();
  return rules ? LastGoalScorer(*rules, nameOf) : std::string();
}

bool GoalReplay::AnyInput() const {
  const kick::Input& in = engine().input();
  for (int k = 0; k < static_cast<int>(kick::Key::Count); ++k)
    if (in.key_down(static_cast<kick::Key>(k))) return true;
  for (const kick::Touch& touch : in.touches())
    if (touch.phase == kick::TouchPhase::Began) return true;
  return false;
}

}  // namespace game
