#include "motion/space_mover.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/render/render_data.h"

namespace game {

void spaceMover::start() {
  myRenderer = game_object().get_component<kick::MeshRenderer>();
  // Materials are shared between objects that look alike; scrolling the shared one
  // would scroll every background that uses it, so this object takes its own copy.
  if (myRenderer && myRenderer->material)
    myRenderer->material = std::make_shared<kick::Material>(*myRenderer->material);
}

void spaceMover::frame_step() {
  if (!myRenderer || !myRenderer->material) return;
  myRenderer->material->texture_offset.x += speed * delta_time();
}

}  // namespace game
