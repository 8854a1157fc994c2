#include "content/scenes/menu_scene.h"

#include <memory>

#include "content/art/menu_resources.h"
#include "content/art/meshes.h"
#include "content/screens/menu_screens.h"
#include "menus/start_game.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"

namespace game {

void register_menu_scene(kick::Engine& engine) {
  register_menu_screens(engine);
  kick::PhysicsWorld::of(engine);  // the pickers' rays and the shields' taps
  engine.register_scene(menu_scene::kSceneIndex, [](kick::Engine& e) {
    auto batch = e.batch();
    auto& camera = e.create_object("Main Camera");
    camera.set_tag(kick::Camera::kMainCameraTag);
    camera.transform().set_position({0, 0, -100});
    auto& view = camera.add_component<kick::Camera>();
    view.orthographic = true;
    view.orthographic_size = menu_scene::kViewHalfHeight;
    view.far_clip = 1000;
    camera.add_component<kick::AudioListener>();

    // Wide enough for any window shape.
    auto& backdrop = e.create_object("Backdrop");
    backdrop.transform().set_position({0, 0, 400});
    auto look = std::make_shared<kick::Material>();
    look->main_texture = e.resources().load<kick::Texture>(menu_resources::kBackdrop);
    auto& r = backdrop.add_component<kick::MeshRenderer>();
    r.mesh = content::MakeScreenQuad(2400, 760);
    r.material = look;

    e.create_object("StartGame").add_component<StartGame>();
  });
}

}  // namespace game
