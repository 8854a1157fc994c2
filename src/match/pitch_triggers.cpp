/*
 * Turns the trigger callbacks of the pitch's volumes into calls on the referee, adding sound, text
 * and net movement. Bodies are told apart by tag: at the touch and goal lines the ball leads to a
 * ruling and anything else is sent back. References are fetched and tested in each callback, so a
 * volume that lacks one logs it at start and later skips what needs it. Goal_Script::start has to
 * run before the net can bulge, because it stores the rest vertices that trigger_stay works from.
 */
#include "match/pitch_triggers.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "match/match_player.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/render_data.h"
#include "platform/ui/messages.h"

namespace game {

namespace {

void play_sound(const char* name) {
  if (AudioManager* am = AudioManager::Instance.get()) am->playSFX(name);
}

// The scene hands every volume its ball and referee; a volume without them is broken content.
void check_wired(const kick::Behaviour& volume, bool wired) {
  if (!wired)
    kick::logf("\"{}\": a pitch volume without its ball or referee", volume.game_object().name());
}

}  // namespace

void Banda_Script::start() {
  check_wired(*this, sphere && referee);
}

void Banda_Script::trigger_enter(kick::Collider& other) {
  // A body is its solid collider: a player's tap volume riding along is not a second body
  // (it would whistle twice for one player).
  if (other.is_trigger()) return;
  InGameState_Script* ref = referee.get();
  kick::GameObject& body = other.game_object();
  // The referee placing the thrower on the line is no reason to whistle again.
  if (ref && ref->PlacedForRestart(body)) return;
  play_sound("Whistle");
  // The whistle has already sounded by now; only the ruling depends on the references.
  if (!ref || !sphere) return;
  if (body.compare_tag(match_tags::kBall))
    ref->BallOutOverTouchLine();
  else
    ref->SendPlayerBack(body);
}

void Corner_Script::start() {
  check_wired(*this, sphere && referee);
}

void Corner_Script::trigger_enter(kick::Collider& other) {
  InGameState_Script* ref = referee.get();
  Sphere* ball = sphere.get();
  // Once a goal stands, crossings are ignored for players and ball alike, so no corner or goal
  // kick is called on top of it.
  if (!ref || !ball || ref->state == GOAL) return;
  kick::GameObject& body = other.game_object();
  if (!body.compare_tag(match_tags::kBall)) return ref->SendPlayerBack(body);

  const kick::Vec3 at = ball->transform().position();
  kick::GameObject* down = downPosition.get();
  kick::GameObject* up = upPosition.get();
  kick::GameObject* source = down;
  // Takes the corner spot nearer the ball. Either spot may be missing: the other is then used, a
  // tie goes to down, and with neither the source stays null.
  if (up && (!down || glm::distance(up->transform().position(), at) <
                          glm::distance(down->transform().position(), at)))
    source = up;
  ref->BallOverGoalLine(
      {&game_object(), source, area.get(), point_goalkick.get(), goalKeeper.get()});
}

void Goal_Script::start() {
  check_wired(*this, sphere && ingame);
  kick::MeshRenderer* net = red.get();
  if (!net || !net->mesh) return;
  // The net bulges on its own: the content may hand both goals one mesh.
  net->mesh = std::make_shared<kick::Mesh>(*net->mesh);
  // Taken from the private copy while it is still flat; every bulge starts again from these, so
  // the displacement never builds up from one callback to the next.
  arrayOriginalVertices = net->mesh->vertices;
}

void Goal_Script::trigger_enter(kick::Collider& other) {
  kick::GameObject& body = other.game_object();
  if (!body.compare_tag(match_tags::kBall)) return;

  play_sound("Goal");
  kick::Messages::of(engine()).show("GOAL !", 1.0f, 1.0f);
  // Freeing the ball stops Sphere::Carry from putting it back in front of its carrier on the next
  // frame.
  if (Sphere* ball = sphere.get()) ball->set_owner(nullptr);

  kick::GameObject* keeper = goalKeeper.get();
  if (keeper) {
    if (auto* gk = keeper->get_component<MatchKeeper>()) gk->set_state(MatchKeeper::GOAL_KICK);
    if (auto* anim = keeper->get_component<kick::Animation>()) anim->queue("rest");
  }
  if (InGameState_Script* referee = ingame.get()) referee->GoalScoredAgainst(keeper);
}

void Goal_Script::trigger_stay(kick::Collider& other) {
  kick::GameObject& body = other.game_object();
  if (!body.compare_tag(match_tags::kBall)) return;
  kick::MeshRenderer* net = red.get();
  if (!net || !net->mesh) return;

  kick::Mesh& mesh = *net->mesh;
  std::vector<kick::Vec3> vertices =
      Bulged(arrayOriginalVertices, mesh.normals, net->transform(), body.transform().position());
  // The mesh decides the count: vertices past the ones kept at rest stay as they are.
  vertices.resize(std::min(vertices.size(), mesh.vertices.size()));
  // With 100 vertices kept at rest and 120 in the mesh, the last 20 are copied over unchanged and
  // the count stays 120.
  for (size_t i = vertices.size(); i < mesh.vertices.size(); ++i)
    vertices.push_back(mesh.vertices[i]);
  mesh.set_vertices(std::move(vertices));
}

// The radius is tested in world units, while the shift is made in the net's local frame. On an
// unscaled net a vertex moves d / (d + 0.1) units towards the ball, about 0.67 at distance 0.2 and
// 0.97 at 2.9, so always less than one unit. Vertices whose normal faces away from the ball stay
// at rest.
std::vector<kick::Vec3> Goal_Script::Bulged(const std::vector<kick::Vec3>& rest,
                                            const std::vector<kick::Vec3>& normals,
                                            const kick::Transform& place, kick::Vec3 ball) {
  const kick::Vec3 local_ball = place.inverse_transform_point(ball);
  std::vector<kick::Vec3> vertices = rest;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const kick::Vec3 original = rest[i];
    const float d = glm::distance(place.transform_point(original), ball);
    if (d >= kBulgeRadius || i >= normals.size()) continue;
    const kick::Vec3 toward = local_ball - original;
    if (glm::dot(toward, normals[i]) > 0) vertices[i] = original + toward / (d + 0.1f);
  }
  return vertices;
}

void Area_Script::trigger_leave(kick::Collider& other) {
  kick::GameObject& body = other.game_object();
  if (!match_tags::IsKeeper(body)) return;
  // The keeper's current state is not consulted, so this is asked even in the middle of a jump.
  if (auto* gk = body.get_component<MatchKeeper>()) gk->set_state(MatchKeeper::GO_ORIGIN);
}

}  // namespace game
