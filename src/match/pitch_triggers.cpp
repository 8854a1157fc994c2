#include "match/pitch_triggers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "menus/info_popup.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/render_data.h"
#include "players/goalkeeper.h"
#include "players/player.h"

namespace {

constexpr float kHoldOff = 2.0f;          // the referee acts on a boundary event after this
constexpr float kUnselectableFor = 0.5f;  // a player sent back cannot be picked this long

// The boundary volumes answer to the referee on the main camera.
InGameState_Script* main_referee(kick::Engine& engine) {
  kick::GameObject* camera = engine.find_with_tag("MainCamera");
  return camera ? camera->get_component<InGameState_Script>() : nullptr;
}

void play_sound(const char* name) {
  if (AudioManager* am = AudioManager::Instance.get()) am->playSFX(name);
}

bool is_keeper(const kick::GameObject& o) {
  return o.compare_tag("GoalKeeper") || o.compare_tag("GoalKeeper_Oponent");
}

}  // namespace

void SendPlayerBack(kick::GameObject& body, InGameState_Script& referee, Sphere& sphere) {
  if (!body.compare_tag("PlayerTeam1") && !body.compare_tag("OponentTeam")) return;
  if (referee.state != PLAYING) return;
  if (sphere.owner.get() == &body) return;
  Player_Script* p = body.get_component<Player_Script>();
  if (!p) return;
  p->temporallyUnselectable = true;
  p->timeToBeSelectable = kUnselectableFor;
  p->set_state(Player_Script::GO_ORIGIN);
}

void Banda_Script::start() {
  sphere = engine().find_object_of_type<Sphere>();
}

void Banda_Script::trigger_enter(kick::Collider& other) {
  // A body is its solid collider: a player's tap volume riding along is not a second body
  // (it would whistle twice for one player).
  if (other.is_trigger()) return;
  play_sound("Whistle");
  InGameState_Script* referee = main_referee(engine());
  Sphere* ball = sphere.get();
  if (!referee || !ball) return;
  kick::GameObject& body = other.game_object();
  SendPlayerBack(body, *referee, *ball);
  if (!body.compare_tag("Ball") || referee->state != PLAYING) return;
  ball->set_owner(nullptr);
  referee->timeToChangeState = kHoldOff;
  referee->positionSide = ball->transform().position();
  referee->set_state(THROW_IN);
}

void Corner_Script::start() {
  sphere = engine().find_object_of_type<Sphere>();
}

void Corner_Script::trigger_enter(kick::Collider& other) {
  InGameState_Script* referee = main_referee(engine());
  Sphere* ball = sphere.get();
  if (!referee || !ball || referee->state == GOAL) return;
  kick::GameObject& body = other.game_object();
  SendPlayerBack(body, *referee, *ball);
  if (!body.compare_tag("Ball") || referee->state != PLAYING) return;

  play_sound("Whistle");
  ball->set_owner(nullptr);
  referee->timeToChangeState = kHoldOff;
  referee->areaCorner = area;
  referee->goal_kick = point_goalkick;
  referee->goalKeeper = goalKeeper;
  referee->cornerTrigger = &game_object();
  const kick::Vec3 at = ball->transform().position();
  kick::GameObject* down = downPosition.get();
  kick::GameObject* up = upPosition.get();
  kick::GameObject* source = down;
  if (up && (!down || glm::distance(up->transform().position(), at) <
                          glm::distance(down->transform().position(), at)))
    source = up;
  referee->cornerSource = source;
  referee->set_state(CORNER);
}

void Goal_Script::start() {
  sphere = engine().find_object_of_type<Sphere>();
  if (!ingame) ingame = main_referee(engine());
  kick::MeshRenderer* net = red.get();
  if (!net || !net->mesh) return;
  // The net bulges on its own: the content may hand both goals one mesh.
  net->mesh = std::make_shared<kick::Mesh>(*net->mesh);
  arrayOriginalVertices = net->mesh->vertices;
}

void Goal_Script::trigger_enter(kick::Collider& other) {
  kick::GameObject& body = other.game_object();
  if (!body.compare_tag("Ball")) return;

  play_sound("Goal");
  if (InfoPopup* popup = InfoPopup::instance.get()) popup->ShowMessage("GOAL !", 1.0f, 1.0f);
  if (Sphere* ball = sphere.get()) ball->set_owner(nullptr);

  kick::GameObject* keeper = goalKeeper.get();
  if (keeper) {
    if (auto* gk = keeper->get_component<GoalKeeper_Script>())
      gk->state = GoalKeeper_Script::GOAL_KICK;
    if (auto* anim = keeper->get_component<kick::Animation>()) anim->queue("rest");
  }

  InGameState_Script* scores = ingame.get();
  if (keeper && scores && scores->state != GOAL) {
    const char* side = nullptr;
    if (keeper->compare_tag("GoalKeeper_Oponent")) {
      scores->scoredbylocal = true;
      scores->scoredbyvisiting = false;
      ++scores->score_local;
      side = "local";
    } else if (keeper->compare_tag("GoalKeeper")) {
      scores->scoredbylocal = false;
      scores->scoredbyvisiting = true;
      ++scores->score_visiting;
      side = "visiting";
    }
    if (side)
      engine().events().emit("goal", {{"side", side},
                                      {"score_local", scores->score_local},
                                      {"score_visiting", scores->score_visiting}});
  }

  if (InGameState_Script* referee = main_referee(engine())) {
    referee->timeToChangeState = kHoldOff;
    referee->set_state(GOAL);
  }
}

void Goal_Script::trigger_stay(kick::Collider& other) {
  kick::GameObject& body = other.game_object();
  if (!body.compare_tag("Ball")) return;
  kick::MeshRenderer* net = red.get();
  if (!net || !net->mesh) return;

  kick::Mesh& mesh = *net->mesh;
  const kick::Transform& place = net->transform();
  const kick::Vec3 ball = body.transform().position();
  const kick::Vec3 local_ball = place.inverse_transform_point(ball);
  std::vector<kick::Vec3> vertices = mesh.vertices;
  const std::vector<kick::Vec3>& normals = mesh.normals;
  const size_t n = std::min(vertices.size(), arrayOriginalVertices.size());
  for (size_t i = 0; i < n; ++i) {
    const kick::Vec3 original = arrayOriginalVertices[i];
    const float d = glm::distance(place.transform_point(original), ball);
    vertices[i] = original;
    if (d >= kBulgeRadius || i >= normals.size()) continue;
    const kick::Vec3 toward = local_ball - original;
    if (glm::dot(toward, normals[i]) > 0) vertices[i] = original + toward / (d + 0.1f);
  }
  mesh.set_vertices(std::move(vertices));
}

void Area_Script::trigger_leave(kick::Collider& other) {
  kick::GameObject& body = other.game_object();
  if (!is_keeper(body)) return;
  if (auto* gk = body.get_component<GoalKeeper_Script>()) gk->state = GoalKeeper_Script::GO_ORIGIN;
}
