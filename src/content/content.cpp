/*
 * Prepares an engine for the game in one pass: the shared systems go in first, then the sound,
 * popup, match and menu registrations.
 */
#include "content/content.h"

#include "content/art/match_resources.h"
#include "content/scenes/match_scene.h"
#include "content/scenes/menu_scene.h"
#include "content/screens/match_screens.h"
#include "content/screens/popup_content.h"
#include "content/sound/audio_content.h"
#include "menus/saving_notice.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/value_motion.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/event_system.h"

namespace game {

void install_content(kick::Engine& engine) {
  // Systems first, in frame order, so none is added half-way through a frame.
  if (!engine.system<kick::EventSystem>()) engine.add_system<kick::EventSystem>();
  // register_match_scene asks for physics, animation and events in a different order, so these
  // calls must stay ahead of it for the frame order to hold.
  kick::PhysicsWorld::of(engine);
  kick::SoundSystem::of(engine);
  kick::ValueMotions::of(engine);
  kick::AnimationSystem::of(engine);
  if (!engine.system<SavingNotice>()) engine.add_system<SavingNotice>();
  register_audio_content(engine);
  register_popup_content(engine);
  // register_match_scene calls this again on the same engine, so it has to tolerate running twice.
  register_match_resources(engine);
  register_match_scene(engine);
  register_match_screens(engine);
  register_menu_scene(engine);
}

}  // namespace game
