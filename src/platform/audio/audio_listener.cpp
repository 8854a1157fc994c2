/*
 * Passes the master volume to the sound system and, after each frame step, hands this object's
 * position, forward and up directions to the sound backend as the listener's pose.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/sound.h"
#include "platform/core/engine.h"

namespace kick {

void AudioListener::set_volume(Engine& engine, float volume) {
  SoundSystem::of(engine).set_listener_volume(volume);
}

float AudioListener::volume(Engine& engine) {
  return SoundSystem::of(engine).listener_volume();
}

void AudioListener::after_frame_step() {
  // After the camera has moved for this frame.
  SoundSystem::of(engine()).backend().set_listener_pose(transform().position(),
                                                        transform().forward(), transform().up());
}

}  // namespace kick
