/*
 * Builds the menu's world: a camera looking at a flat picture, with turning flares and running
 * boards laid just in front of it. Registration sets up the screens and the physics world first,
 * then hands the engine a builder for the scene. Details on the picture are placed by texture
 * pixel through one mapping, so they keep to the artwork if its world size changes.
 */
#include "content/scenes/menu_scene.h"

#include <memory>

#include "content/art/menu_resources.h"
#include "content/art/meshes.h"
#include "content/screens/menu_screens.h"
#include "menus/start_game.h"
#include "motion/flare_rotater.h"
#include "motion/space_mover.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"

namespace game {
namespace {

// At 2400 by 760 against a view 720 high, the picture spares 20 units above and below and fills
// windows up to about 3.3:1.
constexpr float kBackdropW = 2400, kBackdropH = 760, kBackdropZ = 400;

// A point of the backdrop's texture (pixels, y up) in the world.
kick::Vec3 OnBackdrop(float x, float y, float in_front) {
  using namespace menu_resources;
  // The texture's centre lands on the world's origin and its left edge at x = -1200. The camera
  // looks along +z, so in_front is subtracted: 1 gives z = 399, ahead of the picture.
  return {(x / kBackdropWidth - 0.5f) * kBackdropW, (y / kBackdropHeight - 0.5f) * kBackdropH,
          kBackdropZ - in_front};
}

// A flare turning slowly over each floodlight, every other one the other way.
void Floodlights(kick::Engine& e) {
  using namespace menu_resources;
  // One material and one quad serve all the flares, so a change to either shows on each lamp.
  auto look = std::make_shared<kick::Material>();
  look->main_texture = e.resources().load<kick::Texture>(kFlare);
  look->color = {1, 1, 1, 0.85f};
  auto quad = content::MakeScreenQuad(150, 150);
  int i = 0;
  for (int lamp = kLampFirstX; lamp < kBackdropWidth; lamp += kLampStep, ++i) {
    auto& flare = e.create_object("Flare");
    flare.transform().set_position(OnBackdrop(static_cast<float>(lamp), kLampY, 1));
    auto& r = flare.add_component<kick::MeshRenderer>();
    r.mesh = quad;
    r.material = look;
    flare.add_component<FlareRotater>().speed = i % 2 ? -14.0f : 18.0f;
  }
}

// The boards along the stand's edge, their lights running sideways.
void Boards(kick::Engine& e) {
  using namespace menu_resources;
  auto& boards = e.create_object("Boards");
  boards.transform().set_position(OnBackdrop(kBackdropWidth / 2.0f, kBoardsY, 1));
  auto look = std::make_shared<kick::Material>();
  look->main_texture = e.resources().load<kick::Texture>(kBoards);
  // Forty repeats over 2400 units make each one 60 wide.
  look->texture_scale = {40, 1};
  auto& r = boards.add_component<kick::MeshRenderer>();
  r.mesh = content::MakeScreenQuad(kBackdropW, 26);
  r.material = look;
  boards.add_component<spaceMover>().speed = 0.08f;
}

}  // namespace

kick::GameObject& AddMenuCamera(kick::Engine& engine) {
  auto& camera = engine.create_object("Main Camera");
  camera.set_tag(kick::Camera::kMainCameraTag);
  camera.transform().set_position({0, 0, -100});
  auto& view = camera.add_component<kick::Camera>();
  view.orthographic = true;
  view.orthographic_size = menu_scene::kViewHalfHeight;
  // The backdrop is 500 units from the camera, well inside this.
  view.far_clip = 1000;
  return camera;
}

void register_menu_scene(kick::Engine& engine) {
  register_menu_screens(engine);
  kick::PhysicsWorld::of(engine);  // the pickers' rays and the shields' taps
  engine.register_scene(menu_scene::kSceneIndex, [](kick::Engine& e) {
    auto batch = e.batch();
    AddMenuCamera(e).add_component<kick::AudioListener>();

    // Wide enough for any window shape.
    auto& backdrop = e.create_object("Backdrop");
    // Must equal kBackdropZ, from which OnBackdrop sets the flares and boards one unit nearer.
    backdrop.transform().set_position({0, 0, 400});
    auto look = std::make_shared<kick::Material>();
    look->main_texture = e.resources().load<kick::Texture>(menu_resources::kBackdrop);
    auto& r = backdrop.add_component<kick::MeshRenderer>();
    r.mesh = content::MakeScreenQuad(kBackdropW, kBackdropH);
    r.material = look;
    Floodlights(e);
    Boards(e);

    e.create_object("StartGame").add_component<StartGame>();
  });
}

}  // namespace game
