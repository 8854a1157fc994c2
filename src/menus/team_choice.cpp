#include "menus/team_choice.h"

#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/image.h"
#include "progress/player_prefs_manager.h"

namespace game {

void ChooseTeam::start() {
  Selected = localOrVisit == PlayerPrefsManager::kLocalKitKey ? "Blue" : "Green";
}

void ChooseTeam::frame_step() {
  const kick::Touch* pointer = nullptr;
  for (const kick::Touch& t : engine().input().touches())
    if (t.phase == kick::TouchPhase::Began) {
      pointer = &t;
      break;
    }
  if (!pointer) return;
  kick::Camera* camera = kick::Camera::main(engine());
  kick::PhysicsWorld* world = engine().system<kick::PhysicsWorld>();
  if (!camera || !world) return;
  const kick::Vec3 at =
      camera->screen_to_world_point({pointer->position.x, pointer->position.y, 0});
  kick::BoxCollider2D* hit = world->overlap_point_2d({at.x, at.y});
  if (!hit) return;

  menus::PlaySfx("DefaultButtonSfx");
  for (const kick::Ref<ShieldMenu>& shield : shields) {
    ShieldMenu* s = shield.get();
    if (!s || s->game_object().get_component<kick::BoxCollider2D>() != hit) continue;
    for (const kick::Ref<ShieldMenu>& other : shields)
      if (auto* r = other ? other->game_object().get_component<kick::MeshRenderer>() : nullptr)
        r->material = normalMaterial;
    if (auto* r = s->game_object().get_component<kick::MeshRenderer>())
      r->material = selectMaterial;
    Selected = s->nameTeam;
  }
  if (hit->game_object().compare_tag(kPlayButtonTag)) {
    menus::PlaySfx("Play");
    PlayerPrefsManager::SetString(localOrVisit, Selected);
    // Both sides' pickers see the same tap: each stores its side, one loading screen opens.
    if (!engine().find(screens::kLoadingRoot)) menus::OpenScreen(engine(), screens::kLoading);
  }
}

void SetShield::start() {
  const std::string colour = PlayerPrefsManager::GetString(localOrVisiting, "Red");
  auto sprite = engine().resources().load<kick::Sprite>("Textures/Shield_" + colour);
  if (auto* image = game_object().get_component<kick::Image>()) image->sprite = sprite;
  if (auto* r = game_object().get_component<kick::MeshRenderer>(); r && sprite && r->material)
    r->material->main_texture = sprite->texture;
}

}  // namespace game
