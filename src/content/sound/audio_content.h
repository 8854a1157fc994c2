#pragma once
// The game's sounds by path ("Audio/Whistle") and the audio manager's template
// "Menu/AudioManager".

namespace kick {
class Engine;
}

void register_audio_content(kick::Engine& engine);
