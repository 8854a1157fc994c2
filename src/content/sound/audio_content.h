#pragma once

namespace game {
// The game's sounds by path ("Audio/Whistle") and the audio manager's template
// "Menu/AudioManager".

}  // namespace game

namespace kick {
class Engine;
}

namespace game {

void register_audio_content(kick::Engine& engine);

}  // namespace game
