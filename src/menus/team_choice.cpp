/*
 * Turns a press on the screen into a kit colour and saves it under the picker's side key. Each
 * frame step maps a new touch to a world point, finds the collider there and hands it to Tap,
 * which marks a shield or, on the play button, stores Selected. SetShield reads such a key when it
 * starts and loads the matching texture.
 */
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
  // Filled before any tap, so pressing play without touching a shield still stores a colour.
  Selected = localOrVisit == PlayerPrefsManager::kLocalKitKey ? "Blue" : "Green";
  if (!startsOnStoredKit) return;
  const std::string stored = PlayerPrefsManager::GetString(localOrVisit, "");
  // When no shield matches the stored kit, Selected keeps the default and no material is changed.
  for (const kick::Ref<ShieldMenu>& shield : shields)
    if (shield && shield->nameTeam == stored) {
      Selected = stored;
      ShowSelected(shield.get());
    }
}

void ChooseTeam::frame_step() {
  const kick::Touch* pointer = nullptr;
  // Only the first touch that began this frame counts; a held finger does not repeat the tap.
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
  Tap(world->overlap_point_2d({at.x, at.y}));
}

void ChooseTeam::ShowSelected(const ShieldMenu* chosen) {
  for (const kick::Ref<ShieldMenu>& shield : shields)
    if (auto* r = shield ? shield->game_object().get_component<kick::MeshRenderer>() : nullptr)
      r->material = shield.get() == chosen ? selectMaterial : normalMaterial;
}

void ChooseTeam::Tap(kick::BoxCollider2D* hit) {
  if (!hit) return;
  menus::PlaySfx("DefaultButtonSfx");
  for (const kick::Ref<ShieldMenu>& shield : shields) {
    ShieldMenu* s = shield.get();
    // Matching by collider means a hit on a shield outside this picker leaves its choice alone.
    if (!s || s->game_object().get_component<kick::BoxCollider2D>() != hit) continue;
    ShowSelected(s);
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
  // A mesh keeps its old texture when the sprite did not load.
  if (auto* r = game_object().get_component<kick::MeshRenderer>(); r && sprite && r->material)
    r->material->main_texture = sprite->texture;
}

}  // namespace game
