#pragma once

namespace kick {
class Engine;
}

namespace game {

// Registers every scene, screen template and resource provider of the game, and
// the engine systems the game relies on, before the first frame.
void install_content(kick::Engine& engine);

}  // namespace game
