#pragma once

namespace kick {
class Engine;
}

// The screens over a match and between scenes: "Menu/LevelClearMenu",
// "Menu/LevelFailedMenu", "Menu/PauseMenu", "Menu/RateUs", "Menu/Loading" and
// "Menu/Tutorial".
void register_match_screens(kick::Engine& engine);
